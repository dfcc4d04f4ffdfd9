// Forward declarations of the IR's classes, for headers that only pass them around.
#pragma once

class CG_Obj;

namespace CG {
class Cfg;
class ClassType;
class Const;
class CoreConstructionFacade;
class CoreTflFacade;
class Ctx;
class EnumType;
class Expr;
class Fcn;
class MatrixType;
class Node;
class NodeFactory;
class PLCEngineContext;
class Region;
class Scope;
class StaticMatrixType;
class StructType;
class Symbol;
class Type;
class TypeFactory;
class Value;
class Var;
} // namespace CG
