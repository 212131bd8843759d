// The workbench's one window, FPrincipale, and the globals its creation sets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "rtl/shortstring.h"
#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/gauges.h"
#include "vcl/plusmemo.h"
#include "vcl/stdctrls.h"
#include "vcl/outline.h"
#include "vcl/scrollbar.h"
#include "vcl/stdctrls.h"
#include "vcl/waveplayer.h"

namespace zvk {

inline constexpr const char* kApplicationTitle = "Marvetti - Lessigrafo";
// The screen's cursor entry of the hand cursor "HANDPNT", taken by the menu
// labels and the exit image.
inline constexpr int crHandPnt = 5;

class TFPrincipale : public vcl::TForm {
 public:
  // Reads the window's layout ":/forms/TFPrincipale.json"; FormCreate runs
  // during the creation.
  explicit TFPrincipale(vcl::TComponent* owner);

  vcl::TPanel* PanelBottoni = nullptr;
  vcl::TPanel* PanSiglaApri = nullptr;
  vcl::TPanel* PanAnalizza = nullptr;
  vcl::TPanel* PanLemmatizzatore = nullptr;
  vcl::TPanel* PanZvk = nullptr;
  vcl::TPanel* PanAppendice = nullptr;
  vcl::TPanel* PanApriMV = nullptr;
  vcl::TPanel* PanSiglaChiudi = nullptr;
  vcl::TTimer* Timer2 = nullptr;
  vcl::TWavePlayer* WavePlayer1 = nullptr;
  vcl::TTimer* Timer1 = nullptr;
  vcl::TOpenDialog* OpenDialog1 = nullptr;

  // The title panel's bars and pictures.
  vcl::TShape* RettangoloSinistro = nullptr;
  vcl::TShape* RettangoloAlto = nullptr;
  vcl::TShape* RettangoloDestro = nullptr;
  vcl::TShape* RettangoloBasso = nullptr;
  vcl::TImage* LogoMv = nullptr;
  vcl::TImage* ScrMarvetti = nullptr;
  vcl::TImage* ScrMultimedia = nullptr;
  vcl::TImage* ScrQuadernia = nullptr;
  vcl::TImage* ImgPiu = nullptr;
  vcl::TImage* ImgLibroDisco = nullptr;
  // The exit image on the menu bar.
  vcl::TImage* Image1 = nullptr;
  // The browser's line panel and legend, and the word analysis' result tree.
  vcl::TPanel* Panel1 = nullptr;
  vcl::TPanel* Panel2 = nullptr;
  vcl::TOutline* ListaParole = nullptr;

  // ---- The word analysis (wordpanel.cpp) and the text analysis
  // (textpanel.cpp). ----
  vcl::TLabel* LabPanAnalizza = nullptr;
  vcl::TLabel* Label25 = nullptr;
  vcl::TComboBox* FormaDaLemmatizzare = nullptr;
  vcl::TButton* Button4 = nullptr;
  vcl::TLabel* LabAnalisi1 = nullptr;
  vcl::TLabel* Label24 = nullptr;
  vcl::TListBox* ListBox2 = nullptr;
  vcl::TLabel* LabPanLemmatizzatore = nullptr;
  vcl::TLabel* Label20 = nullptr;
  vcl::TButton* ButtonCarica = nullptr;
  vcl::TButton* Button1 = nullptr;
  vcl::TButton* BtnAzzFinestre = nullptr;
  vcl::TPanel* Panel4 = nullptr;
  vcl::TLabel* LabelTotF = nullptr;
  vcl::TLabel* LabelTotU = nullptr;
  vcl::TLabel* LabelTotD = nullptr;
  vcl::TLabel* LabelTotN = nullptr;
  vcl::TLabel* LabelTotParole = nullptr;
  vcl::TLabel* LabF = nullptr;
  vcl::TLabel* LabU = nullptr;
  vcl::TLabel* LabD = nullptr;
  vcl::TLabel* LabNonZvk = nullptr;
  vcl::TGauge* Gauge1 = nullptr;
  vcl::TLabel* LabelMomento = nullptr;
  vcl::TLabel* AvvertenzaNero = nullptr;
  vcl::TPlusMemo* FinestraRisultatoTesto = nullptr;
  vcl::TPlusMemo* FinestraTestoCarica = nullptr;
  vcl::TMemo* FinestraTestoScrivi = nullptr;
  void Button4Click(vcl::TComponent* sender);
  void FormaDaLemmatizzareKeyDown(vcl::TComponent* sender, std::uint16_t& key, vcl::TShiftState shift);
  void Button1Click(vcl::TComponent* sender);
  void ButtonCaricaClick(vcl::TComponent* sender);
  void BtnAzzFinestreClick(vcl::TComponent* sender);
  void FinestraTestoScriviChange(vcl::TComponent* sender);
  // Blanks the result pane: cleared, loaded from "\vuoto.txt", its keyword
  // list emptied and applied anew.
  void BlankResultPane();
  void RegisterAnalysisHandlers();
  void BindAnalysisControls();
  // What the lexicon's analyses reach the panels through.
  struct AnalysisPorts;
  std::shared_ptr<AnalysisPorts> analysisPorts_;
  // ---- end of the analyses ----

  void FormCreate(vcl::TComponent* sender);

  // The title sequence: one step per event of Timer2, whose Tag is the phase.
  void Timer2Timer(vcl::TComponent* sender);

  // The credits and the exit.
  void Image1Click(vcl::TComponent* sender);
  void Image1MouseMove(vcl::TComponent* sender, vcl::TShiftState shift, int x, int y);
  void Timer1Timer(vcl::TComponent* sender);
  void FormKeyDown(vcl::TComponent* sender, std::uint16_t& key, vcl::TShiftState shift);
  void FormKeyPress(vcl::TComponent* sender, char& key);
  void FormClose(vcl::TComponent* sender, vcl::TCloseAction& action);

 protected:
  void Loaded() override;

 private:
  // Each file of handlers registers its own, before the layout binds them.
  void RegisterTitleHandlers();
  void RegisterExitHandlers();
  void SetTitleStartGeometry();

  // ---- The vocabulary browser and the menu of the sections ----
 public:
  std::array<vcl::TLabel*, 15> LabVoc{};  // LabVoc1 .. LabVoc15
  vcl::TScrollBar* ScrollZvk = nullptr;
  vcl::TComboBox* EditZvk = nullptr;
  vcl::TButton* BtnCercaZvk = nullptr;
  vcl::TLabel* LabAppendice = nullptr;
  vcl::TLabel* LabZvk = nullptr;
  vcl::TLabel* LabAnalizza = nullptr;
  vcl::TLabel* LabLemmatizzatore = nullptr;
  vcl::TLabel* LabelUsiamo = nullptr;

  // Opens the browser at the start of the list; called by LabZvkClick.
  void Button2Click(vcl::TComponent* sender);
  void ReadVocabularyWindow();
  void ShowVocabularyWindow();
  void ShowVocabularyLabel(vcl::TLabel& line, rtl::ShortString<255> level, rtl::ShortString<255> lemma,
                           rtl::ShortString<255> category, rtl::ShortString<255> note);
  void ScrollZvkScroll(vcl::TComponent* sender, vcl::TScrollCode scrollCode, std::int16_t& scrollPos);
  void BtnCercaZvkClick(vcl::TComponent* sender);
  void EditZvkKeyDown(vcl::TComponent* sender, std::uint16_t& key, vcl::TShiftState shift);

  void LabAppendiceClick(vcl::TComponent* sender);
  void LabZvkClick(vcl::TComponent* sender);
  void LabAnalizzaClick(vcl::TComponent* sender);
  void LabLemmatizzatoreClick(vcl::TComponent* sender);
  void LabAppendiceMouseMove(vcl::TComponent* sender, vcl::TShiftState shift, int x, int y);
  void LabZvkMouseMove(vcl::TComponent* sender, vcl::TShiftState shift, int x, int y);
  void LabAnalizzaMouseMove(vcl::TComponent* sender, vcl::TShiftState shift, int x, int y);
  void LabLemmatizzatoreMouseMove(vcl::TComponent* sender, vcl::TShiftState shift, int x, int y);

 private:
  void RegisterBrowserHandlers();
  void RegisterSectionHandlers();
  void BindBrowser();
  void BindSections();
  void SwitchSection(vcl::TLabel* label, vcl::TPanel* section, bool hidesOpening);
  void EnableSection(vcl::TPanel* section);
  void ResetTextPanel();
};

extern TFPrincipale* FPrincipale;

// The current folder of the default drive, taken by FormCreate; every data
// and scratch file is named by appending a name that begins with "\".
extern rtl::ShortString<255> CurrentFolder;
extern bool SoundPlayed;
extern bool AnalysisDone;

// The entry sequence: the balloon hints' units, the application title, the
// window, the message loop; returns the exit code (0; 1 when the window
// cannot be created, after a message box that says why).
int RunWorkbench();

}  // namespace zvk
