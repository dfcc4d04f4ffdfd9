// Hidden buffers for the root ports that access functions serve.
#pragma once

#include "engine/Fwd.h"

/// Gives the value that a port's access functions read or write a block of its own.
[[nodiscard]] vqsvDiagnosticImpl* InsertHiddenBuffersForExternalIO(VQCompBD*);

/// Which blocks get a buffer.
class BufferInsertionForExternalIOPredicate {
public:
  virtual ~BufferInsertionForExternalIOPredicate() = default;

  virtual bool isBufferedInport(const VQBlock*) const = 0;
  virtual bool isBufferedOutport(const VQBlock*) const = 0;
  /// The buffer goes as far into subsystems as the signal stays unbranched.
  virtual bool searchesThroughSubsystems(const VQBlock*) const = 0;
};

class BufferInsertionForExternalIOCallback {
public:
  virtual ~BufferInsertionForExternalIOCallback() = default;

  virtual void onInportBufferInserted(VQBlock* /*hidden*/) {}
  virtual void onOutportBufferInserted(VQBlock* /*hidden*/) {}
};

class ExternalIOBufferInserter {
public:
  ExternalIOBufferInserter(const BufferInsertionForExternalIOPredicate& predicate,
                           BufferInsertionForExternalIOCallback& callback)
      : fPredicate(predicate), fCallback(callback) {}

  void insertBuffers(const vqGraph& graph) const;

private:
  void bufferInport(VQBlock* inport) const;
  void bufferOutport(VQBlock* outport) const;

  const BufferInsertionForExternalIOPredicate& fPredicate;
  BufferInsertionForExternalIOCallback& fCallback;
};
