/*
 * Turns an exception into the Russian text shown to the user. ErrorText returns a query error's
 * own text unchanged; for other exceptions it puts Russian lines first and the technical text
 * after a blank line. For engine errors those lines come from EngineText, which chooses them by
 * the exception's dynamic type and names the file.
 */
#include "lookup/error_text.h"

#include <new>

#include "db/query_error.h"
#include "jet/errors.h"

namespace lookup {
namespace {

constexpr std::string_view kChooseDatabase = "Выберите файл базы данных в окне «Свойства БД».";

std::string Named(std::string_view path) { return "«" + std::string(path) + "»"; }

// The Russian lines for an engine error, without the technical text.
std::string EngineText(const jet::Error& error, std::string_view path) {
  // Tested before the error's type, so no message quotes an empty file name.
  if (path.empty()) return "Файл базы данных не указан.\n" + std::string(kChooseDatabase);
  const std::string file = Named(path);
  // The first cast that succeeds decides the text, so a class derived from another one tested here
  // has to come before its base.
  if (dynamic_cast<const jet::PasswordError*>(&error)) {
    return "Пароль базы данных " + file +
           " не подходит.\nВведите верный пароль в окне «Свойства БД».";
  }
  if (dynamic_cast<const jet::FileChangedError*>(&error)) {
    return "Файл базы данных " + file +
           " изменила другая программа, пока он был открыт.\nПовторите поиск: файл будет прочитан "
           "заново.";
  }
  if (dynamic_cast<const jet::IoError*>(&error)) {
    return "Не удаётся открыть или прочитать файл базы данных " + file +
           ".\nПроверьте, что файл на месте и доступен, или выберите другой в окне «Свойства БД».";
  }
  if (dynamic_cast<const jet::NotJetFileError*>(&error)) {
    return "Файл " + file + " не является базой данных Access (.mdb).\n" +
           std::string(kChooseDatabase);
  }
  if (dynamic_cast<const jet::FormatError*>(&error)) {
    return "Файл базы данных " + file +
           " повреждён или обрезан.\nЗамените его исправной копией или выберите другой файл в окне "
           "«Свойства БД».";
  }
  if (dynamic_cast<const jet::NotFoundError*>(&error)) {
    return "В файле " + file + " нет таблиц кодов, которые ищет программа.\n" +
           std::string(kChooseDatabase);
  }
  // Reached by an engine error of none of the types above, so a new type still gets a usable text.
  return "Не удаётся прочитать базу данных " + file + ".\n" + std::string(kChooseDatabase);
}

}  // namespace

std::string ErrorText(const std::exception& error, std::string_view database_path) {
  if (dynamic_cast<const db::QueryError*>(&error)) return error.what();
  std::string text;
  if (const auto* engine = dynamic_cast<const jet::Error*>(&error)) {
    text = EngineText(*engine, database_path);
  } else if (dynamic_cast<const std::bad_alloc*>(&error)) {
    text = "Не хватило памяти. Закройте другие программы и повторите.";
  } else {
    text = "Непредвиденная ошибка.";
  }
  // A runtime_error holding "unknown error" gives "Непредвиденная ошибка.", an empty line, then
  // "unknown error".
  return text + "\n\n" + error.what();
}

}  // namespace lookup
