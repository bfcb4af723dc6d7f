// libFuzzer target: any bytes opened as a database, every table listed, every row read
// and every value formatted. A malformed file may only end in jet::Error; anything else
// (another exception, a sanitizer report, a hang) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "jet/database.h"

namespace {

// Touches every byte of the value, so a bad length or pointer shows up here.
std::size_t Format(const jet::Value& value) {
  return std::visit(
      [](const auto& v) -> std::size_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          std::size_t sum = v.size();
          for (unsigned char c : v) sum += c;
          return sum;
        } else if constexpr (std::is_same_v<T, jet::Bytes>) {
          std::size_t sum = v.size();
          for (std::uint8_t b : v) sum += b;
          return sum;
        } else if constexpr (std::is_same_v<T, jet::Null>) {
          return 0;
        } else if constexpr (std::is_same_v<T, jet::Guid>) {
          return v.bytes[0] + v.bytes[15];
        } else if constexpr (std::is_same_v<T, jet::Decimal>) {
          return static_cast<std::size_t>(v.low ^ v.high) + v.scale;
        } else if constexpr (std::is_same_v<T, jet::Currency>) {
          return static_cast<std::size_t>(v.scaled);
        } else if constexpr (std::is_same_v<T, jet::DateTime>) {
          char text[64];
          return static_cast<std::size_t>(std::snprintf(text, sizeof text, "%.17g", v.days));
        } else {
          char text[64];
          return static_cast<std::size_t>(
              std::snprintf(text, sizeof text, "%.17g", static_cast<double>(v)));
        }
      },
      value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  volatile std::size_t sink = 0;
  try {
    auto db = jet::Database::Open(jet::MemorySource(std::vector<std::uint8_t>(data, data + size)));
    for (const std::string& name : db->TableNames()) {
      try {
        auto table = db->OpenTable(name);
        const std::size_t columns = table->columns().size();
        auto rows = table->Rows();
        while (rows->Next()) {
          for (std::size_t i = 0; i < columns; ++i) sink = sink + Format(rows->Get(i));
        }
      } catch (const jet::Error&) {
        // One bad table must not hide the others.
      }
    }
  } catch (const jet::Error&) {
  }
  return 0;
}
