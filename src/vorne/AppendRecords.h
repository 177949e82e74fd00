#pragma once
// The VORNE files' writer: the history's ".his" and the memory's ".ram" are slots of RecordBuffer
// appended to the file, in binary.

namespace ondravel {

struct DownloadContext;

// Appends the first `size` bytes of slots 0..count-1 of RecordBuffer to OutputFileName (binary).
// 0 written, 2 file cannot be opened, 3 a write failed (context.WriteFailure says which file and why).
int AppendRecords(DownloadContext& context, int count, int size);

}  // namespace ondravel
