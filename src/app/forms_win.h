// The program's five windows: created once at start-up, in this order, and alive until the
// end; shown and hidden, never re-created.
#pragma once

class TForm1;  // main window (app/Code_win.h)
class TForm2;  // city codes (ui/Gorod_win.h)
class TForm3;  // mobile operator codes (ui/Operator_win.h)
class TForm4;  // about (ui/About_win.h)
class TForm5;  // database settings (ui/DBconfig_win.h)

extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;
extern TForm4* Form4;
extern TForm5* Form5;

void CreateForms();
// Destroys them in reverse order.
void DestroyForms();
