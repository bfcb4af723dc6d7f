/*
 * Provokes failures and checks the text ErrorText makes of them. TextOf runs a failing action and
 * converts whatever it throws, so the table of engine cases can mix real file failures, an
 * exception thrown by hand and a connection with no file named. Query errors and exceptions from
 * outside the engine are built directly in the second test.
 */
#include "lookup/error_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "db/connection.h"
#include "db/connection_string.h"
#include "db/query_error.h"
#include "jet/database.h"
#include "jet/errors.h"
#include "testing/test_files.h"

namespace lookup {
namespace {

// An action that does not throw records a failure and yields an empty text.
std::string TextOf(const std::function<void()>& failing, const std::string& path) {
  try {
    failing();
  } catch (const std::exception& e) {
    return ErrorText(e, path);
  }
  ADD_FAILURE() << "no error";
  return {};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a caller can open it straight away.
void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Each failure the engine reports on opening or reading a file reads in Russian, names the
// file and the next step, and keeps the engine's own text below.
TEST(ErrorTextTest, EngineErrorsSayWhatHappenedToWhichFileAndWhatToDo) {
  if (!testing_support::TestFilesPresent()) GTEST_SKIP() << "no test files";
  const std::string dir = (std::filesystem::temp_directory_path() / "kaldora_error_text").string();
  std::filesystem::create_directories(dir);
  // The folder "нет" is not created, so this path cannot be opened.
  const std::string missing = dir + "/нет/codes.mdb";
  const std::string text_file = dir + "/cities.csv";
  // As long as one Jet 4 page, but without a Jet header, so the content and not the size gives it
  // away.
  Write(text_file, std::vector<std::uint8_t>(4096, 'x'));
  const std::string damaged = dir + "/damaged.mdb";
  std::vector<std::uint8_t> bytes = testing_support::ReadTestFile("jet4-512rows.mdb");
  // Keeps the first 12288 bytes, three pages of 4096. The header page survives, so the file is
  // still recognised as Jet and fails as damaged instead.
  bytes.resize(4096 * 3);
  Write(damaged, bytes);
  const std::string protected_file = testing_support::TestFile("jet4-password-2000.mdb");
  const auto open = [](const std::string& path, const std::string& password = "") {
    // Reads as far as the first row, because damage may not show when the file is merely opened.
    // The captures are copies, since the closure runs after this call has returned.
    return [=] { jet::Database::Open(path, password)->OpenTable("Table1")->Rows()->Next(); };
  };

  struct Case {
    std::function<void()> failing;
    std::string path;
    std::string russian;  // the first line begins so
    std::string next_step;
    std::string detail;
  } cases[] = {
      {open(missing), missing,
       "Не удаётся открыть или прочитать файл базы данных «" + missing + "»", "«Свойства БД»",
       "Cannot open the database file"},
      {open(text_file), text_file,
       "Файл «" + text_file + "» не является базой данных Access (.mdb)",
       "Выберите файл базы данных в окне «Свойства БД».", "not a Jet database"},
      {open(damaged), damaged, "Файл базы данных «" + damaged + "» повреждён или обрезан",
       "«Свойства БД»", "damaged or truncated"},
      {open(protected_file, "не тот"), protected_file,
       "Пароль базы данных «" + protected_file + "» не подходит",
       "Введите верный пароль в окне «Свойства БД».", "password"},
      {[&] { throw jet::FileChangedError(damaged); }, damaged,
       "Файл базы данных «" + damaged + "» изменила другая программа", "Повторите поиск",
       "was changed by another program"},
      {[] {
         // The connection string names no file, and the path given to ErrorText is empty to match.
         db::Connection connection;
         connection.set_connection_string(db::ComposeConnectionString("", ""));
         connection.database();
       },
       "", "Файл базы данных не указан.", "Выберите файл базы данных в окне «Свойства БД».",
       "no database file is named"},
  };
  for (const Case& c : cases) {
    const std::string text = TextOf(c.failing, c.path);
    // Searching backwards from position 0 can match only there, so this tests how the text begins.
    EXPECT_EQ(text.rfind(c.russian, 0), 0u) << text;
    const std::size_t first_line = text.find('\n');
    ASSERT_NE(first_line, std::string::npos) << text;
    // The search starts at the first line break, so the advice has to stand below the opening
    // line.
    EXPECT_NE(text.find(c.next_step, first_line), std::string::npos) << text;
    const std::size_t detail = text.find("\n\n");
    ASSERT_NE(detail, std::string::npos) << text;
    // Starting at the blank line makes sure the engine's words are in the technical part and not
    // among the Russian lines.
    EXPECT_NE(text.find(c.detail, detail), std::string::npos) << text;
    // This is the wrong password given for the protected file; neither part of the text may repeat
    // it.
    EXPECT_EQ(text.find("не тот"), std::string::npos) << "a password shown: " << text;
  }
  std::filesystem::remove_all(dir);
}

TEST(ErrorTextTest, RussianQueryErrorsStandAsTheyAreAndOthersSayUnexpected) {
  EXPECT_EQ(
      ErrorText(db::PatternError("Неверный шаблон LIKE \"[\": нет закрывающей скобки ]"), "x.mdb"),
      "Неверный шаблон LIKE \"[\": нет закрывающей скобки ]");
  EXPECT_EQ(ErrorText(std::runtime_error("unknown error"), "x.mdb"),
            "Непредвиденная ошибка.\n\nunknown error");
  // Only the beginning is compared, because the text of bad_alloc differs between standard
  // libraries.
  EXPECT_EQ(ErrorText(std::bad_alloc(), "").rfind("Не хватило памяти.", 0), 0u);
}

}  // namespace
}  // namespace lookup
