/*
 * Starts the program and prepares its one window. RunWorkbench creates the form, whose constructor
 * registers the event handlers by name and then loads the layout. Loaded fills the control
 * pointers from that layout, and FormCreate uses them to set the opening state and read the data
 * files. The message loop runs last.
 */
#include "uprinc.h"

#include "balloon/balloonsupport.h"
#include "balloon/painting.h"
#include "lexicon/counts.h"
#include "lexicon/datafiles.h"
#include "rtl/dospath.h"
#include "vcl/application.h"
#include "win/resources.h"

namespace zvk {

TFPrincipale* FPrincipale = nullptr;
rtl::ShortString<255> CurrentFolder;
bool SoundPlayed = false;
bool AnalysisDone = false;

TFPrincipale::TFPrincipale(vcl::TComponent* owner) : vcl::TForm(owner) {
  RegisterHandler<vcl::TNotifyEvent>("FormCreate", [this](vcl::TComponent* s) { FormCreate(s); });
  RegisterTitleHandlers();
  RegisterExitHandlers();
  RegisterAnalysisHandlers();
  RegisterBrowserHandlers();
  RegisterSectionHandlers();
  LoadLayout(":/forms/TFPrincipale.json");
}

// The fields are bound once the layout is read, before FormCreate runs.
void TFPrincipale::Loaded() {
  // A field with no Bind here or in the three helpers below stays nullptr; FormCreate dereferences
  // PanApriMV and Timer2 at once.
  Bind(PanelBottoni, "PanelBottoni");
  Bind(PanSiglaApri, "PanSiglaApri");
  Bind(PanAnalizza, "PanAnalizza");
  Bind(PanLemmatizzatore, "PanLemmatizzatore");
  Bind(PanZvk, "PanZvk");
  Bind(PanAppendice, "PanAppendice");
  Bind(PanApriMV, "PanApriMV");
  Bind(PanSiglaChiudi, "PanSiglaChiudi");
  Bind(Timer2, "Timer2");
  Bind(WavePlayer1, "WavePlayer1");
  Bind(Timer1, "Timer1");
  Bind(OpenDialog1, "OpenDialog1");
  Bind(RettangoloSinistro, "RettangoloSinistro");
  Bind(RettangoloAlto, "RettangoloAlto");
  Bind(RettangoloDestro, "RettangoloDestro");
  Bind(RettangoloBasso, "RettangoloBasso");
  Bind(LogoMv, "LogoMv");
  Bind(ScrMarvetti, "ScrMarvetti");
  Bind(ScrMultimedia, "ScrMultimedia");
  Bind(ScrQuadernia, "ScrQuadernia");
  Bind(ImgPiu, "ImgPiu");
  Bind(ImgLibroDisco, "ImgLibroDisco");
  Bind(Image1, "Image1");
  Bind(Panel1, "Panel1");
  Bind(Panel2, "Panel2");
  Bind(ListaParole, "ListaParole");
  BindAnalysisControls();
  BindBrowser();
  BindSections();
}

void TFPrincipale::FormCreate(vcl::TComponent*) {
  // The hourglass stays up while the data files load; the last line restores the default.
  vcl::Screen()->SetCursor(vcl::crHourGlass);
  vcl::Application()->SetHintPause(200);
  SoundPlayed = false;
  SetWindowState(vcl::TWindowState::wsMaximized);
  SetBorderStyle(vcl::TFormBorderStyle::bsNone);
  PanApriMV->BringToFront();
  SetTitleStartGeometry();
  // Enabled after the start geometry is set, since the title steps begin from it.
  Timer2->SetEnabled(true);
  // Must precede LoadDataFiles, which takes this folder. For example, C:\LEX and "\vuoto.txt" join
  // as C:\LEX\vuoto.txt.
  CurrentFolder = rtl::GetCurrentDosFolder();
  CountF = 0;
  CountU = 0;
  CountD = 0;
  CountNone = 0;
  AnalysisDone = false;
  LoadDataFiles(CurrentFolder.str());
  // If the cursor resource does not load, the entry is left alone and startup goes on.
  if (auto hand = win::LoadCursor("HANDPNT")) vcl::Screen()->SetCursorEntry(crHandPnt, *hand);
  vcl::Screen()->SetCursor(vcl::crDefault);
}

int RunWorkbench() {
  vcl::InstallFontSubstitutes();
  // The balloon hints' units, before the window's layout creates its
  // balloon component.
  balloon::InitBalloonSupport();
  balloon::InitBalloon();
  vcl::Application()->SetTitle(kApplicationTitle);
  // FormCreate runs within this call, so the data is loaded before Run handles messages.
  vcl::Application()->CreateForm(FPrincipale);
  return vcl::Application()->Run();
}

}  // namespace zvk
