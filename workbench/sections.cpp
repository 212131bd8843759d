// The menu bar's four labels choose the sections: the section panels lie
// stacked at one place and are never hidden; the chosen one comes to the
// front and is enabled, the others are disabled so that they take no input.
#include "analysis.h"
#include "lexicon/textanalysis.h"
#include "uprinc.h"

namespace zvk {

void TFPrincipale::RegisterSectionHandlers() {
  RegisterHandler<vcl::TNotifyEvent>("LabAppendiceClick", [this](vcl::TComponent* s) { LabAppendiceClick(s); });
  RegisterHandler<vcl::TNotifyEvent>("LabZvkClick", [this](vcl::TComponent* s) { LabZvkClick(s); });
  RegisterHandler<vcl::TNotifyEvent>("LabAnalizzaClick", [this](vcl::TComponent* s) { LabAnalizzaClick(s); });
  RegisterHandler<vcl::TNotifyEvent>("LabLemmatizzatoreClick",
                                     [this](vcl::TComponent* s) { LabLemmatizzatoreClick(s); });
  RegisterHandler<vcl::TMouseMoveEvent>("LabAppendiceMouseMove", [this](vcl::TComponent* s, vcl::TShiftState sh, int x,
                                                                        int y) { LabAppendiceMouseMove(s, sh, x, y); });
  RegisterHandler<vcl::TMouseMoveEvent>("LabZvkMouseMove", [this](vcl::TComponent* s, vcl::TShiftState sh, int x,
                                                                  int y) { LabZvkMouseMove(s, sh, x, y); });
  RegisterHandler<vcl::TMouseMoveEvent>("LabAnalizzaMouseMove", [this](vcl::TComponent* s, vcl::TShiftState sh, int x,
                                                                       int y) { LabAnalizzaMouseMove(s, sh, x, y); });
  RegisterHandler<vcl::TMouseMoveEvent>(
      "LabLemmatizzatoreMouseMove",
      [this](vcl::TComponent* s, vcl::TShiftState sh, int x, int y) { LabLemmatizzatoreMouseMove(s, sh, x, y); });
}

void TFPrincipale::BindSections() {
  Bind(LabAppendice, "LabAppendice");
  Bind(LabZvk, "LabZvk");
  Bind(LabAnalizza, "LabAnalizza");
  Bind(LabLemmatizzatore, "LabLemmatizzatore");
  Bind(LabelUsiamo, "LabelUsiamo");
}

// Steps 1 to 4 of every menu click, up to the enabling of the panels.
void TFPrincipale::SwitchSection(vcl::TLabel* label, vcl::TPanel* section, bool hidesOpening) {
  for (vcl::TLabel* l : {LabAppendice, LabZvk, LabAnalizza, LabLemmatizzatore}) {
    vcl::TFont f = l->Font();
    f.Color = l == label ? vcl::clYellow : vcl::clWhite;
    l->SetFont(f);
  }
  if (hidesOpening) PanSiglaApri->Hide();
  section->BringToFront();
  LabelUsiamo->Show();
}

// Step 5: the chosen section takes input, the others and the two title
// panels of the work area do not.
void TFPrincipale::EnableSection(vcl::TPanel* section) {
  for (vcl::TPanel* p : {PanAppendice, PanZvk, PanAnalizza, PanLemmatizzatore}) p->SetEnabled(p == section);
  PanSiglaApri->SetEnabled(false);
  PanSiglaChiudi->SetEnabled(false);
}

void TFPrincipale::LabAppendiceClick(vcl::TComponent*) {
  SwitchSection(LabAppendice, PanAppendice, true);
  EnableSection(PanAppendice);
}

void TFPrincipale::LabZvkClick(vcl::TComponent*) {
  SwitchSection(LabZvk, PanZvk, true);
  EnableSection(PanZvk);
  ListaParole->Clear();
  Button2Click(this);
}

void TFPrincipale::LabAnalizzaClick(vcl::TComponent*) {
  SwitchSection(LabAnalizza, PanAnalizza, false);
  ListaParole->Clear();
  EnableSection(PanAnalizza);
}

void TFPrincipale::LabLemmatizzatoreClick(vcl::TComponent*) {
  SwitchSection(LabLemmatizzatore, PanLemmatizzatore, false);
  EnableSection(PanLemmatizzatore);
  Button1->SetEnabled(true);
  if (!AnalysisDone) ResetTextPanel();
}

// Until a text analysis has been shown, every return to the text section
// starts again from the typing pane with its prompt. A missing "\vuoto.txt"
// ends it with the result pane hidden.
void TFPrincipale::ResetTextPanel() {
  ListaParole->Clear();
  TextFromFile = false;
  FinestraRisultatoTesto->Hide();
  FinestraRisultatoTesto->Clear();
  FinestraTestoScrivi->Show();
  FinestraTestoScrivi->Clear();
  FinestraTestoScrivi->Lines().Add(kTypingPrompt);
  FinestraTestoCarica->Hide();
  BlankResultPane();
}

void TFPrincipale::LabAppendiceMouseMove(vcl::TComponent*, vcl::TShiftState, int, int) {
  LabAppendice->SetCursor(crHandPnt);
}
void TFPrincipale::LabZvkMouseMove(vcl::TComponent*, vcl::TShiftState, int, int) { LabZvk->SetCursor(crHandPnt); }
void TFPrincipale::LabAnalizzaMouseMove(vcl::TComponent*, vcl::TShiftState, int, int) {
  LabAnalizza->SetCursor(crHandPnt);
}
void TFPrincipale::LabLemmatizzatoreMouseMove(vcl::TComponent*, vcl::TShiftState, int, int) {
  LabLemmatizzatore->SetCursor(crHandPnt);
}

}  // namespace zvk
