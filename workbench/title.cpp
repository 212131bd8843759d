// The title sequence on PanApriMV: four bars grow in from the edges, six
// pictures appear one after another, the title sound plays once, and after a
// pause the menu bar and the opening panel take the panel's place.
#include "uprinc.h"

namespace zvk {

void TFPrincipale::RegisterTitleHandlers() {
  RegisterHandler<vcl::TNotifyEvent>("Timer2Timer", [this](vcl::TComponent* s) { Timer2Timer(s); });
}

// Over the layout's bounds: the bars and the pictures start collapsed or
// outside the panel.
void TFPrincipale::SetTitleStartGeometry() {
  RettangoloSinistro->SetHeight(0);
  RettangoloAlto->SetLeft(640);
  RettangoloAlto->SetWidth(0);
  RettangoloDestro->SetTop(480);
  RettangoloDestro->SetHeight(0);
  RettangoloBasso->SetWidth(0);
  LogoMv->SetHeight(0);
  ScrMarvetti->SetLeft(198);
  ScrMarvetti->SetWidth(0);
  ScrMultimedia->SetTop(376);
  ScrMultimedia->SetHeight(0);
  ScrQuadernia->SetLeft(-284);
  ImgPiu->SetBounds(472, 242, 0, 0);
  ImgLibroDisco->SetTop(481);
}

namespace {

// A picture waits its own delay, counted down in its Tag, before its phase
// touches it; from then on each event shows it and takes one step.
bool Waiting(vcl::TImage* picture) {
  if (picture->Tag != 0) {
    --picture->Tag;
    return true;
  }
  picture->Show();
  return false;
}

}  // namespace

void TFPrincipale::Timer2Timer(vcl::TComponent*) {
  const int phase = Timer2->Tag;
  auto advance = [&] { Timer2->Tag = phase + 1; };
  switch (phase) {
    case 1:
      RettangoloSinistro->Show();
      RettangoloAlto->Show();
      RettangoloDestro->Show();
      RettangoloBasso->Show();
      if (RettangoloSinistro->Height() == 150) {
        advance();
      } else {
        RettangoloSinistro->SetHeight(RettangoloSinistro->Height() + 15);
        RettangoloAlto->SetBounds(RettangoloAlto->Left() - 45, RettangoloAlto->Top(),
                                  RettangoloAlto->Width() + 45, RettangoloAlto->Height());
        RettangoloDestro->SetBounds(RettangoloDestro->Left(), RettangoloDestro->Top() - 25,
                                    RettangoloDestro->Width(), RettangoloDestro->Height() + 25);
        RettangoloBasso->SetWidth(RettangoloBasso->Width() + 35);
      }
      break;
    case 2:
      if (Waiting(LogoMv)) break;
      if (LogoMv->Height() >= LogoMv->Picture().height()) advance();
      else LogoMv->SetHeight(LogoMv->Height() + 6);
      break;
    case 3:
      if (Waiting(ScrMarvetti)) break;
      if (ScrMarvetti->Width() >= ScrMarvetti->Picture().width()) advance();
      else ScrMarvetti->SetWidth(ScrMarvetti->Width() + 14);
      break;
    case 4:
      if (Waiting(ScrMultimedia)) break;
      if (ScrMultimedia->Height() >= ScrMultimedia->Picture().height()) {
        advance();
        if (!SoundPlayed) {
          WavePlayer1->SetPlay(true);
          SoundPlayed = true;
        }
      } else {
        ScrMultimedia->SetBounds(ScrMultimedia->Left(), ScrMultimedia->Top() - 2, ScrMultimedia->Width(),
                                 ScrMultimedia->Height() + 4);
      }
      break;
    case 5:
      if (Waiting(ScrQuadernia)) break;
      if (ScrQuadernia->Left() == 64) advance();
      else ScrQuadernia->SetLeft(ScrQuadernia->Left() + 58);
      break;
    case 6:
      if (Waiting(ImgPiu)) break;
      if (ImgPiu->Width() >= ImgPiu->Picture().width()) {
        advance();
      } else {
        ImgPiu->SetTop(ImgPiu->Top() - 4);
        ImgPiu->SetHeight(ImgPiu->Height() + 8);
        ImgPiu->SetLeft(ImgPiu->Left() - 4);
        ImgPiu->SetWidth(ImgPiu->Width() + 8);
      }
      break;
    case 7:
      if (Waiting(ImgLibroDisco)) break;
      if (ImgLibroDisco->Top() == 333) advance();
      else ImgLibroDisco->SetTop(ImgLibroDisco->Top() - 37);
      break;
    case 40:
      Timer2->SetEnabled(false);
      SetBorderStyle(vcl::TFormBorderStyle::bsSizeable);
      PanSiglaApri->BringToFront();
      PanelBottoni->BringToFront();
      PanApriMV->Hide();
      break;
    default:
      // Phases 8 to 39: the pause before the menu comes.
      if (phase >= 8 && phase < 40) advance();
      break;
  }
}

}  // namespace zvk
