/*
 * Keeps the five windows alive through one static owning slot per form type, while the global
 * pointers only look at what the slots own. Form1 has to come first and go last, since Form2 and
 * Form3 are constructed with its connection and Form5 with Form1 itself.
 */
#include "app/forms_win.h"

#include <memory>

#include "app/Code_win.h"
#include "ui/About_win.h"
#include "ui/DBconfig_win.h"
#include "ui/Gorod_win.h"
#include "ui/Operator_win.h"

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;

namespace {

template <typename T>
std::unique_ptr<T>& Slot() {
  static std::unique_ptr<T> form;
  return form;
}

template <typename T, typename... Args>
void Create(T*& global, Args&... args) {
  Slot<T>() = std::make_unique<T>(args...);
  global = Slot<T>().get();
}

template <typename T>
void Destroy(T*& global) {
  // The global goes null before the window is destroyed, so code running during its destructor
  // finds no half-dead form there.
  global = nullptr;
  Slot<T>().reset();
}

}  // namespace

void CreateForms() {
  Create(Form1);
  Create(Form2, Form1->ADOConnection1);
  Create(Form3, Form1->ADOConnection1);
  Create(Form4);
  Create(Form5, *Form1);
}

void DestroyForms() {
  Destroy(Form5);
  Destroy(Form4);
  Destroy(Form3);
  Destroy(Form2);
  Destroy(Form1);
}
