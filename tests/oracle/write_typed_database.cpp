// Writes a database with our writer holding every column type it takes and awkward values
// of each, for compare-readers to check that all three readers read it alike:
//
//   kaldora_oracle_write_db OUT [--password PW]
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <string>

#include "jet/writer.h"

namespace {

// Byte i is seed + 7i modulo 256: Pattern(3, 0) gives 0, 7, 14. As 7 is odd, 256 bytes pass before
// a value recurs, so a shifted or dropped chunk of a long value shows up in a comparison.
jet::Bytes Pattern(std::size_t n, std::uint8_t seed) {
  jet::Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  // The password is accepted only after OUT; any other order or count ends with exit code 2, while
  // a failed write gives 1.
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--password")) {
    std::fprintf(stderr, "usage: kaldora_oracle_write_db OUT [--password PW]\n");
    return 2;
  }
  try {
    jet::WriterOptions options;
    if (argc == 4) options.password = argv[3];
    jet::DatabaseWriter writer(argv[1], options);
    using T = jet::ColumnType;
    // Each AddRow below passes its 13 values in this column order.
    writer.BeginTable("Всё сразу", {
                                       {"ID", T::kLongInteger, 0, true},
                                       {"Flag", T::kBoolean},
                                       {"Small", T::kByte},
                                       {"Int", T::kInteger},
                                       {"Amount", T::kCurrency},
                                       {"Ratio", T::kSingle},
                                       {"Measure", T::kDouble},
                                       {"When", T::kDateTime},
                                       {"Name", T::kText, 40},
                                       {"Notes", T::kMemo},
                                       {"Raw", T::kBinary, 32},
                                       {"Blob", T::kOle},
                                       {"Key", T::kGuid},
                                   });
    // All sixteen bytes differ, so a reader that swaps their order cannot match.
    const jet::Guid key{{0x6A, 0x27, 0x39, 0x8E, 0xA8, 0xBC, 0xC4, 0x4A, 0x89, 0x1E, 0x49, 0x91,
                         0x1D, 0x84, 0x38, 0xDD}};
    // Range ends: the largest byte and float, the smallest 16-bit integer, the last second of
    // 9999, and a Raw value that fills its 32 bytes.
    writer.AddRow({jet::Null{}, true, std::int64_t{255}, std::int64_t{-32768},
                   jet::Currency{-9223372036854775807LL}, 3.4028235e38f, 1e-300,
                   jet::DateTime{2958465.99998843}, std::string("Москва, \"центр\"\r\nстрока"),
                   std::string(5000, 'x') + "конец", Pattern(32, 1), Pattern(20000, 3), key});
    // Day -1.25 is 06:00 on 29 December 1899: the fraction of a negative date still counts forward
    // from midnight. Name is empty here and null in the next row, which readers must tell apart.
    writer.AddRow({jet::Null{}, false, std::int64_t{0}, std::int64_t{32767}, jet::Currency{12345},
                   0.1f, -0.1, jet::DateTime{-1.25}, std::string(""), std::string("ёлка ÄÖÜ €"),
                   Pattern(3, 0), Pattern(1, 0), jet::Guid{}});
    // Flag stays false because a Jet Yes/No column cannot hold null.
    writer.AddRow({jet::Null{}, false, jet::Null{}, jet::Null{}, jet::Null{}, jet::Null{},
                   jet::Null{}, jet::Null{}, jet::Null{}, jet::Null{}, jet::Null{}, jet::Null{},
                   jet::Null{}});
    // The one row with an explicit ID; Name takes its full 40 characters.
    writer.AddRow({std::int64_t{1000}, true, std::int64_t{1}, std::int64_t{-1}, jet::Currency{0},
                   std::numeric_limits<float>::denorm_min(), 123456789.123456789,
                   jet::DateTime{0.5}, std::string(40, 'W'), std::string("a"), jet::Bytes{},
                   jet::Bytes{}, key});
    // A table without rows.
    writer.BeginTable("Empty", {{"A", T::kText, 10}, {"B", T::kLongInteger}});
    writer.Finish();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kaldora_oracle_write_db: %s\n", e.what());
    return 1;
  }
  return 0;
}
