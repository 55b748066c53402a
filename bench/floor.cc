// The floor of the whole-process figures: a plain widened copy, UTF-8 to UTF-16 LE in 1 MiB reads on one thread.
//   quorvel_floor SOURCE DESTINATION   (bytes that are not UTF-8 become U+FFFD)

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kReadSize = 1 << 20;
constexpr std::uint16_t kReplacement = 0xFFFD;

struct Decoded {
  std::size_t consumed;  // input bytes decoded
  std::size_t units;     // UTF-16 units written
};

// Decodes in[0, size) into out, which has room for size units. An incomplete
// sequence at the end is left undecoded unless at_end, when it becomes U+FFFD.
Decoded Decode(const std::uint8_t* in, std::size_t size, bool at_end, std::uint16_t* out) {
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < size) {
    const std::uint8_t lead = in[i];
    if (lead < 0x80) {
      out[o++] = lead;
      ++i;
      continue;
    }
    // The sequence's length and the range of its second byte, which rules out
    // overlong forms, surrogates and code points above U+10FFFF.
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out[o++] = kReplacement;
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k < length && i + k < size; ++k) {
      const std::uint8_t next = in[i + k];
      if (next < low || next > high) break;
      code = (code << 6) | (next & 0x3F);
      low = 0x80;
      high = 0xBF;
    }
    if (k == length) {
      if (code < 0x10000) {
        out[o++] = static_cast<std::uint16_t>(code);
      } else {
        code -= 0x10000;
        out[o++] = static_cast<std::uint16_t>(0xD800 | (code >> 10));
        out[o++] = static_cast<std::uint16_t>(0xDC00 | (code & 0x3FF));
      }
    } else if (i + k == size && !at_end) {
      break;  // the rest of the sequence is in the next read
    } else {
      out[o++] = kReplacement;
    }
    i += k;
  }
  return {i, o};
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOURCE DESTINATION\n", argv[0]);
    return 2;
  }
  const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  // Up to three bytes of a sequence cut by a read wait at the buffer's start.
  // Not zeroed: the buffers are touched only where they are read into.
  const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(kReadSize + 3);
  const auto units = std::make_unique_for_overwrite<std::uint16_t[]>(kReadSize + 3);
  std::size_t held = 0;
  for (;;) {
    const ssize_t n = read(in, bytes.get() + held, kReadSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
      return 1;
    }
    const std::size_t size = held + static_cast<std::size_t>(n);
    const bool at_end = n == 0;
    const Decoded d = Decode(bytes.get(), size, at_end, units.get());
    if constexpr (std::endian::native == std::endian::big) {
      for (std::size_t k = 0; k < d.units; ++k)
        units[k] = static_cast<std::uint16_t>((units[k] >> 8) | (units[k] << 8));
    }
    if (!WriteAll(out, units.get(), d.units * sizeof(std::uint16_t))) {
      std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
      return 1;
    }
    held = size - d.consumed;
    std::memmove(bytes.get(), bytes.get() + d.consumed, held);
    if (at_end) break;
  }
  if (close(out) != 0) {
    std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  close(in);
  return 0;
}
