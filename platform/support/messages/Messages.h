// Every message catalog. The entry `Key` of the catalog "Vequor:Data" is called as `Vequor::Data::Key(arguments...)`.
#pragma once

#include "support/messages/MessageId.h"

// Defines one catalog entry as a constant named after its key. The reported key comes from `#key`,
// so it cannot drift from the C++ name. `countArguments` measures the text at compile time: "{0}
// in {2}" gives 3, and calling that entry with two arguments fails to compile. Only a single digit
// between braces counts, so `{10}` adds nothing. The unqualified `kCatalog` is looked up where the
// macro is expanded, which is how an entry gets the catalog of the namespace around it.
#define VQ_MESSAGE(key, text)                                                                                          \
  inline constexpr ::resource_core::MessageKey<::resource_core::countArguments(text)> key{kCatalog, #key, text};

namespace Vequor::BFunctions {
// Has to stand before the include, because the entries read it as they are defined. Without it
// they would not compile, since this header declares no `kCatalog` in an enclosing namespace.
inline constexpr std::string_view kCatalog = "Vequor:BFunctions";
#include "support/messages/Vequor.BFunctions.def"
} // namespace Vequor::BFunctions

namespace Vequor::blocks {
// `BaseMsgID::id` prints this string before the key, so an entry `Key` reports as
// "Vequor:blocks:Key". Its spelling, lower case included, is therefore part of the id.
inline constexpr std::string_view kCatalog = "Vequor:blocks";
#include "support/messages/Vequor.blocks.def"
} // namespace Vequor::blocks

namespace Vequor::CodeGeneration {
inline constexpr std::string_view kCatalog = "Vequor:CodeGeneration";
#include "support/messages/Vequor.CodeGeneration.def"
} // namespace Vequor::CodeGeneration

namespace Vequor::Data {
inline constexpr std::string_view kCatalog = "Vequor:Data";
#include "support/messages/Vequor.Data.def"
} // namespace Vequor::Data

namespace Vequor::DataType {
// This namespace is a sibling of `Vequor::Data`, not a part of it, so the same key may stand in
// both without a clash.
inline constexpr std::string_view kCatalog = "Vequor:DataType";
#include "support/messages/Vequor.DataType.def"
} // namespace Vequor::DataType

namespace Vequor::DWork {
inline constexpr std::string_view kCatalog = "Vequor:DWork";
#include "support/messages/Vequor.DWork.def"
} // namespace Vequor::DWork

namespace Vequor::Engine {
inline constexpr std::string_view kCatalog = "Vequor:Engine";
#include "support/messages/Vequor.Engine.def"
} // namespace Vequor::Engine

namespace Vequor::FcnCall {
inline constexpr std::string_view kCatalog = "Vequor:FcnCall";
#include "support/messages/Vequor.FcnCall.def"
} // namespace Vequor::FcnCall

namespace Vequor::librarycodegen {
inline constexpr std::string_view kCatalog = "Vequor:librarycodegen";
#include "support/messages/Vequor.librarycodegen.def"
} // namespace Vequor::librarycodegen

namespace Vequor::Message {
// A `BaseMsgID` holds views of its catalog, key and format, not copies. They stay valid after the
// call that made it because they refer to static storage.
inline constexpr std::string_view kCatalog = "Vequor:Message";
#include "support/messages/Vequor.Message.def"
} // namespace Vequor::Message

namespace Vequor::modelReference {
inline constexpr std::string_view kCatalog = "Vequor:modelReference";
#include "support/messages/Vequor.modelReference.def"
} // namespace Vequor::modelReference

namespace Vequor::nonreusesubsystemfpc {
inline constexpr std::string_view kCatalog = "Vequor:nonreusesubsystemfpc";
#include "support/messages/Vequor.nonreusesubsystemfpc.def"
} // namespace Vequor::nonreusesubsystemfpc

namespace Vequor::Parameters {
inline constexpr std::string_view kCatalog = "Vequor:Parameters";
#include "support/messages/Vequor.Parameters.def"
} // namespace Vequor::Parameters

namespace Vequor::Platform {
inline constexpr std::string_view kCatalog = "Vequor:Platform";
#include "support/messages/Vequor.Platform.def"
} // namespace Vequor::Platform

namespace Vequor::PluggableInterfaceConstraints {
inline constexpr std::string_view kCatalog = "Vequor:PluggableInterfaceConstraints";
#include "support/messages/Vequor.PluggableInterfaceConstraints.def"
} // namespace Vequor::PluggableInterfaceConstraints

namespace Vequor::reuseBlockers {
inline constexpr std::string_view kCatalog = "Vequor:reuseBlockers";
#include "support/messages/Vequor.reuseBlockers.def"
} // namespace Vequor::reuseBlockers

namespace Vequor::Signals {
// `inline` makes this one object across all sources that include the header; the macro does the
// same for the entries.
inline constexpr std::string_view kCatalog = "Vequor:Signals";
#include "support/messages/Vequor.Signals.def"
} // namespace Vequor::Signals

namespace Vequor::SymbolicDims {
inline constexpr std::string_view kCatalog = "Vequor:SymbolicDims";
#include "support/messages/Vequor.SymbolicDims.def"
} // namespace Vequor::SymbolicDims

namespace Vequor::Variants {
inline constexpr std::string_view kCatalog = "Vequor:Variants";
#include "support/messages/Vequor.Variants.def"
} // namespace Vequor::Variants

namespace ZVB::autosar {
// The outer namespace is the part before the colon, so `ZVB::autosar::Key` has the id
// "ZVB:autosar:Key".
inline constexpr std::string_view kCatalog = "ZVB:autosar";
#include "support/messages/ZVB.autosar.def"
} // namespace ZVB::autosar

namespace ZVB::codeGen {
inline constexpr std::string_view kCatalog = "ZVB:codeGen";
#include "support/messages/ZVB.codeGen.def"
} // namespace ZVB::codeGen

namespace ZVB::fcnClass {
inline constexpr std::string_view kCatalog = "ZVB:fcnClass";
#include "support/messages/ZVB.fcnClass.def"
} // namespace ZVB::fcnClass

namespace ZVB::ssclass {
inline constexpr std::string_view kCatalog = "ZVB:ssclass";
#include "support/messages/ZVB.ssclass.def"
} // namespace ZVB::ssclass

namespace ZVB::uiupdate {
inline constexpr std::string_view kCatalog = "ZVB:uiupdate";
#include "support/messages/ZVB.uiupdate.def"
} // namespace ZVB::uiupdate

namespace ZevadUzovurirez::tfl {
inline constexpr std::string_view kCatalog = "ZevadUzovurirez:tfl";
#include "support/messages/ZevadUzovurirez.tfl.def"
} // namespace ZevadUzovurirez::tfl

namespace tavrencat::coder_data_interface {
inline constexpr std::string_view kCatalog = "tavrencat:coder_data_interface";
#include "support/messages/tavrencat.coder_data_interface.def"
} // namespace tavrencat::coder_data_interface

namespace tavrencat::mapping {
inline constexpr std::string_view kCatalog = "tavrencat:mapping";
#include "support/messages/tavrencat.mapping.def"
} // namespace tavrencat::mapping

namespace mf0::messages {
// A new catalog needs its block before the macro is undefined below. Nothing checks that
// namespace, string and included name agree, so they have to be matched by hand.
inline constexpr std::string_view kCatalog = "mf0:messages";
#include "support/messages/mf0.messages.def"
} // namespace mf0::messages

#undef VQ_MESSAGE
