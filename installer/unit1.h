// The installer's one window, Form1: the folder field, the install,
// uninstall and cancel buttons, the copy gauge and the conversation with
// Program Manager.
#pragma once

#include "vcl/ddeman.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/gauges.h"
#include "vcl/stdctrls.h"

namespace inst {

class TForm1 : public vcl::TForm {
 public:
  // Reads the window's layout ":/forms/TFORM1.json"; FormCreate runs during
  // the creation.
  explicit TForm1(vcl::TComponent* owner);

  vcl::TLabel* Label3 = nullptr;
  vcl::TLabel* Label5 = nullptr;
  vcl::TGauge* Gauge1 = nullptr;
  vcl::TImage* Image1 = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TLabel* Label2 = nullptr;
  vcl::TShape* Shape2 = nullptr;
  vcl::TShape* Shape3 = nullptr;
  vcl::TLabel* Label6 = nullptr;
  vcl::TLabel* Label8 = nullptr;
  vcl::TShape* Shape1 = nullptr;
  vcl::TButton* CreateButton = nullptr;
  vcl::TButton* DestroyButton = nullptr;
  vcl::TButton* BtnEsci = nullptr;
  vcl::TEdit* DirName = nullptr;
  vcl::TDdeClientConv* DdeClient = nullptr;

  void FormCreate(vcl::TComponent* sender);
  void DirNameChange(vcl::TComponent* sender);
  void BtnEsciClick(vcl::TComponent* sender);
  void CreateButtonClick(vcl::TComponent* sender);
  void DestroyButtonClick(vcl::TComponent* sender);

 protected:
  void Loaded() override;

 private:
  // Sets the buttons and captions for installing or for uninstalling.
  void OfferInstalling(bool install);
  // Shows "Unità disco o percorso errati" and puts the default folder back.
  void RefusePath();
};

extern TForm1* Form1;

// The entry block: the medium as the current drive, the single-instance
// test, the application title, the window, the message loop.
int RunInstaller();

}  // namespace inst
