// Byte streams over files and embedded files, and the embedded-file table; with the path queries,
// which every reader of files needs.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/layer/Paths.h"

struct TStream {
    FILE* file = nullptr;                  // a file stream
    const uint8_t* data = nullptr;         // an in-memory stream (embedded file or read whole)
    size_t size = 0;
    size_t position = 0;
    std::vector<uint8_t> owned;            // bytes owned by a read-whole stream
    bool readable = false, writable = false;
    bool error = false;
    int writeError = 0;                    // the system's error of the first failed write, flush or close
    ~TStream();
    // Reads up to n bytes; returns how many were read.
    size_t Read(void* dest, size_t n);
    size_t Write(const void* src, size_t n);
    // -1 at the end of the stream.
    int ReadByte();
    bool AtEnd();
    bool Seek(size_t pos);
    long Position();
    void Close();
};
using TStreamPtr = std::shared_ptr<TStream>;

int RegisterEmbeddedFile(const std::string& name, const uint8_t* bytes, size_t size);
// The entry for an "incbin::" path (prefix in any case), or null.
bool FindEmbeddedFile(const std::string& path, const uint8_t*& bytes, size_t& size);
// Whether a path names an embedded file (starts with "incbin::" in any case).
bool IsEmbeddedPath(const std::string& path);

// A path with the "incbin::" prefix opens a built-in file; every other one, "::" in it or not, a file.
TStreamPtr OpenStreamFromUrl(const std::string& path, int readable, int writable);
TStreamPtr OpenStreamForReading(const std::string& path);
TStreamPtr OpenFileForReading(const std::string& path);
TStreamPtr OpenFileForWriting(const std::string& path);
// All bytes of a file or embedded file; false when it cannot be opened.
bool ReadWholeSource(const std::string& path, std::vector<uint8_t>& out);
int IsStreamAtEnd(const TStreamPtr& stream);
void SetStreamPosition(const TStreamPtr& stream, int position);
void CloseFileStream(const TStreamPtr& stream);
void CloseStreamObject(const TStreamPtr& stream);
std::string ReadTextLine(const TStreamPtr& stream);
// The next line as ReadTextLine reads it, but never more than limit characters of it: a longer
// line gives its first limit + 1 characters (so the caller can tell) and leaves the stream right
// after them, or with skipRest after the line's end, the rest read but not kept.
std::string ReadTextLineUpTo(const TStreamPtr& stream, size_t limit, bool skipRest);
// A 4-byte little-endian integer or IEEE single float; 0 when fewer than 4 bytes are left, and
// the stream's error flag then tells the short read from a real 0.
int ReadStreamInt(const TStreamPtr& stream);
float ReadStreamFloat(const TStreamPtr& stream);
int WriteTextLine(const TStreamPtr& stream, const std::string& text);

void InitStandardIoModule();
void InitLinkedListModule();
void InitMemoryBankModule();
