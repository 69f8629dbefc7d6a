// A file that takes every Write and keeps nothing, so that the writer's own
// work shows in a benchmark: one line a Write, or gathered in blocks of
// `write_buffer_bytes` as a file on disk asks for.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string_view>

#include "base/file.h"

namespace tornquil::bench {

class NullFile : public File {
 public:
  explicit NullFile(std::size_t write_buffer_bytes = 0) : write_buffer_bytes_(write_buffer_bytes) {}

  int Read(char*, std::size_t, std::size_t* got) override {
    *got = 0;
    return 0;
  }
  int Write(std::string_view data) override {
    benchmark::DoNotOptimize(data.data());
    return 0;
  }
  int Close() override { return 0; }
  std::size_t WriteBufferBytes() const override { return write_buffer_bytes_; }

 private:
  std::size_t write_buffer_bytes_;
};

}  // namespace tornquil::bench
