#include "platform/zipit/zipit_library.h"

namespace vorpa::zipit {

SharedLibrary& ZipitLibrary::Loaded() {
  if (!library_.IsOpen() && !library_.Open(path_)) {
    throw EngineMissing(
        53, "The zip engine cannot be loaded: " + path_ + " (" + library_.Error() + ")");
  }
  return library_;
}

void* ZipitLibrary::Symbol(const char* name) {
  void* symbol = Loaded().Symbol(name);
  if (symbol == nullptr) {
    throw EngineMissing(453, std::string("The zip engine has no function ") + name + ": " + path_);
  }
  return symbol;
}

FlushArchiveFn ZipitLibrary::FlushArchive() {
  return Loaded().Function<FlushArchiveFn>("FlushArchive");
}

SetProgressHandlerFn ZipitLibrary::SetProgressHandler() {
  return Loaded().Function<SetProgressHandlerFn>("SetProgressHandler");
}

SetCancelHandlerFn ZipitLibrary::SetCancelHandler() {
  return Loaded().Function<SetCancelHandlerFn>("SetCancelHandler");
}

SetArchiveDurableFn ZipitLibrary::SetArchiveDurable() {
  return Loaded().Function<SetArchiveDurableFn>("SetArchiveDurable");
}

LastFailureFn ZipitLibrary::LastFailure() {
  return Loaded().Function<LastFailureFn>("LastFailure");
}

SetArchiveWriterFn ZipitLibrary::SetArchiveWriter() {
  return Loaded().Function<SetArchiveWriterFn>("SetArchiveWriter");
}

BeginExtractBatchFn ZipitLibrary::BeginExtractBatch() {
  return Loaded().Function<BeginExtractBatchFn>("BeginExtractBatch");
}

EndExtractBatchFn ZipitLibrary::EndExtractBatch() {
  return Loaded().Function<EndExtractBatchFn>("EndExtractBatch");
}

}  // namespace vorpa::zipit
