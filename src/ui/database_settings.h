// What the database settings window asks of the program: the two settings as stored,
// saving them, connecting again with them, and the folder the browse dialog starts in.
#pragma once

#include <string>

namespace ui {

class DatabaseSettings {
 public:
  // What could not be read stays empty.
  virtual void ReadSettings(std::wstring& path, std::wstring& password) = 0;
  // False when they could not be saved; the program has told the user by then.
  virtual bool WriteSettings(const std::wstring& path, const std::wstring& password) = 0;
  virtual void ConnectDatabase() = 0;
  // With its trailing backslash; empty when unknown.
  virtual std::wstring program_folder() const = 0;

 protected:
  ~DatabaseSettings() = default;
};

}  // namespace ui
