// Messages cannot be arguments of a step function.
#pragma once

class VQBlock;

/// An Inport or Outport block whose signal is a message.
bool isMessagePortBlock(const VQBlock* block);
