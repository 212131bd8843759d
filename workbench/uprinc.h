// The workbench's one window, FPrincipale, and the globals its creation sets.
#pragma once

#include <string>

#include "rtl/shortstring.h"
#include "vcl/components.h"
#include "vcl/controls.h"
#include "vcl/forms.h"

namespace zvk {

inline constexpr const char* kApplicationTitle = "Marvetti - Lessigrafo";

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

  void FormCreate(vcl::TComponent* sender);

 protected:
  void Loaded() override;
};

extern TFPrincipale* FPrincipale;

// The current folder of the default drive, taken by FormCreate; every data
// and scratch file is named by appending a name that begins with "\".
extern rtl::ShortString<255> CurrentFolder;
extern bool SoundPlayed;
extern bool AnalysisDone;

// The entry sequence: the application title, the window, the message loop.
int RunWorkbench();

}  // namespace zvk
