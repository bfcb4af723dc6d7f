// A speed-up for long scans that test how a text begins (LIKE 'prefix%' over a whole table):
// the test made on a Jet 4 text as the row stores it, without decoding it, where its first
// units decide, so that the table's cursor passes over the rows it rules out. Without it such
// a scan decodes every row's text: the operator prefix lookup over the full reference database
// takes about 19.5 ms instead of 11.8. Make the scan's cursor without prefixes to measure
// without it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jet {

class StoredPrefix {
 public:
  // The prefix's characters, each as the code points that may stand for it (one repeated to
  // fill for a character of fewer forms: "е", "Е", "ё", "Ё"; "ж", "Ж", "ж", "ж").
  explicit StoredPrefix(std::vector<std::array<char32_t, 4>> characters)
      : characters_(std::move(characters)) {}

  enum class Verdict { kStarts, kDiffers, kUndecided };
  // Whether the stored Jet 4 text value `data` begins with the prefix; kUndecided when its
  // first units are not plain characters (a surrogate, a switch of the compressed form), and
  // the decoded text must tell.
  Verdict Test(const std::uint8_t* data, std::size_t length) const;

 private:
  std::vector<std::array<char32_t, 4>> characters_;
};

// The prefix a column's text must begin with, for a scan (see Table::Rows).
struct ColumnPrefix {
  std::size_t column;  // into Table::columns()
  StoredPrefix prefix;
};

}  // namespace jet
