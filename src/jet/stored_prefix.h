// A speed-up for long scans that test how a text begins (LIKE 'prefix%' over a whole table):
// the test made on a Jet 4 text as the row stores it, without decoding it, where its first
// units decide. Without it such a scan decodes every row's text: the operator prefix lookup
// over the full reference database takes 42 ms instead of 26, against mdb-sql's 140 ms (3.5x
// instead of 5.3x). Leave the query layer's StoredPrefix unmade to measure without it.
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

}  // namespace jet
