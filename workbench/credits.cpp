// Leaving the workbench: the exit image shows the credits for ten seconds,
// then the task halts. Esc during the credits and closing the window halt at
// once. The halt runs the exit procedures and ends the task with code 0; it
// never closes the window.
#include "rtl/system.h"
#include "vcl/keys.h"
#include "uprinc.h"

namespace zvk {
void TFPrincipale::RegisterExitHandlers() {
  RegisterHandler<vcl::TNotifyEvent>("Image1Click", [this](vcl::TComponent* s) { Image1Click(s); });
  RegisterHandler<vcl::TMouseMoveEvent>(
      "Image1MouseMove", [this](vcl::TComponent* s, vcl::TShiftState sh, int x, int y) { Image1MouseMove(s, sh, x, y); });
  RegisterHandler<vcl::TNotifyEvent>("Timer1Timer", [this](vcl::TComponent* s) { Timer1Timer(s); });
  RegisterHandler<vcl::TKeyEvent>(
      "FormKeyDown", [this](vcl::TComponent* s, std::uint16_t& k, vcl::TShiftState sh) { FormKeyDown(s, k, sh); });
  RegisterHandler<vcl::TKeyPressEvent>("FormKeyPress", [this](vcl::TComponent* s, char& k) { FormKeyPress(s, k); });
  RegisterHandler<vcl::TCloseEvent>("FormClose",
                                    [this](vcl::TComponent* s, vcl::TCloseAction& a) { FormClose(s, a); });
}

void TFPrincipale::Image1Click(vcl::TComponent*) {
  PanSiglaChiudi->Show();
  PanSiglaChiudi->BringToFront();
  PanAnalizza->SetEnabled(false);
  Panel1->SetEnabled(false);
  Panel2->SetEnabled(false);
  PanLemmatizzatore->SetEnabled(false);
  PanSiglaApri->SetEnabled(false);
  PanSiglaChiudi->SetEnabled(true);
  PanZvk->SetEnabled(false);
  ListaParole->Clear();
  SetBorderStyle(vcl::TFormBorderStyle::bsNone);
  Timer1->SetEnabled(true);
}

void TFPrincipale::Image1MouseMove(vcl::TComponent*, vcl::TShiftState, int, int) {
  Image1->SetCursor(crHandPnt);
}

void TFPrincipale::Timer1Timer(vcl::TComponent*) { rtl::Halt(0); }

void TFPrincipale::FormKeyDown(vcl::TComponent*, std::uint16_t& key, vcl::TShiftState) {
  if (key == vcl::VK_ESCAPE && Timer1->Enabled()) rtl::Halt(0);
}

// Also catches keystrokes that give the Escape character without being Esc.
void TFPrincipale::FormKeyPress(vcl::TComponent*, char& key) {
  if (key == vcl::chEscape && Timer1->Enabled()) rtl::Halt(0);
}

// The credits are put up but get no time on screen.
void TFPrincipale::FormClose(vcl::TComponent*, vcl::TCloseAction&) {
  if (!PanSiglaChiudi->Visible()) Image1Click(this);
  rtl::Halt(0);
}

}  // namespace zvk
