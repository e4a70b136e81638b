// Regular-file reads with a size cap (a FIFO or a device must never block or flood the game), and
// crash-safe whole-file replacement.
#include "engine/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

// Reads whole files under a byte cap, measures JSON nesting without parsing, and replaces files
// through a temporary one. The reader checks the opened descriptor rather than the path, so the
// file it checks is the file it reads.
ReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, const char* kind, std::string& out,
                           std::string& error) {
  out.clear();
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Absence is an ordinary result: `out` is empty and `error` is left as it was.
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
    error = std::string("cannot open the ") + kind + " " + path + ": " + std::strerror(errno);
    return ReadStatus::Refused;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = std::string("the ") + kind + " " + path + " is not a regular file";
    return ReadStatus::Refused;
  }
  // Checked before the resize, so an oversized file never causes a large allocation.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    error = std::string("the ") + kind + " " + path + " is " + std::to_string(st.st_size) +
            " bytes, over the limit of " + std::to_string(maxBytes) + " bytes for a " + kind;
    return ReadStatus::Refused;
  }
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // The file may grow while it is read: never take more than the cap.
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot read the ") + kind + " " + path + ": " + std::strerror(errno);
      ::close(fd);
      out.clear();
      return ReadStatus::Refused;
    }
    // End of file before the expected size means the file shrank; the resize below trims the
    // unread tail.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  ::close(fd);
  return ReadStatus::Ok;
}

bool JsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so the quote in \" does not end the string and brackets
        // after it stay uncounted.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, [[1]] passes and [[[ fails at its third bracket.
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  // Placed in the target's directory because rename cannot cross file systems. mkostemp overwrites
  // the X characters in place, so tmp then holds the real name.
  std::string tmp = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot create a temporary file beside ") + path + ": " + std::strerror(errno);
    return false;
  }
  // mkostemp creates the file readable by its owner alone.
  bool ok = ::fchmod(fd, 0644) == 0;
  std::size_t done = 0;
  // A write may take only part of the bytes, so the loop continues from `done`.
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // Synced before the rename, so the final name does not point at data still unwritten.
  ok = ok && ::fsync(fd) == 0;
  if (!ok) error = std::string("cannot write ") + path + ": " + std::strerror(errno);
  // close stands first so that it runs even after a failure; its own error also prevents the
  // rename.
  ok = (::close(fd) == 0) && ok;
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = std::string("cannot replace ") + path + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace engine
