// A main window created in a data folder of its own, with message boxes,
// sounds and halts recorded instead of shown, played or ending the process.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lexicon/datafiles.h"
#include "rtl/system.h"
#include "uprinc.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "win/sound.h"

namespace zvk::testing {

inline constexpr const char* kDataFileNames[] = {"RDAT.QDX",    "Vocabola.qdx", "Forme07.qdx", "Forme10.qdx",
                                                 "Forme14.qdx", "Forme30.qdx",  "R1indice.qdx", "R1.qdx",
                                                 "Zvk.qdx",     "ZE.qdx",       "ZE_Verbi.qdx"};

class WindowTest : public ::testing::Test {
 protected:
  // What held at the moment the task halted.
  struct HaltRecord {
    int code;
    bool creditsShowing;  // PanSiglaChiudi visible and on top
    bool timer1Enabled;
    bool windowVisible;
  };
  struct SoundCall {
    std::string file;
    unsigned flags;
    int event;  // the Timer2 event during which it came, from 1
  };

  void SetUp() override {
    // A parameterised test's name holds a "/": one folder, not two.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = std::filesystem::temp_directory_path() /
              ("zvk_window_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    vcl::SetDialogInterceptor([this](const vcl::DialogRequest& r) {
      boxes_.push_back(r);
      return vcl::DialogAnswer{vcl::IDOK, {}};
    });
    vcl::Application()->SetTitle(kApplicationTitle);
    ResetDataFiles();
    vcl::Screen()->RemoveCursorEntry(5);
    vcl::Screen()->SetCursor(vcl::crDefault);
    current_ = this;
    win::SetSoundDevice(&RecordSound);
    rtl::SetHaltHandler([this](int code) { halts_.push_back(HaltAt(code)); });
  }

  void TearDown() override {
    rtl::SetHaltHandler({});
    win::SetSoundDevice(nullptr);
    current_ = nullptr;
    window_.reset();
    FPrincipale = nullptr;
    ResetDataFiles();
    vcl::Screen()->SetCursor(vcl::crDefault);
    vcl::SetDialogInterceptor({});
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(folder_);
  }

  // The eleven data files, empty, and the title sound: a start-up that loads.
  void WriteDataFiles() {
    for (const char* name : kDataFileNames) std::ofstream(folder_ / name, std::ios::binary);
    WriteSound();
  }
  void WriteSound() { std::ofstream(folder_ / "mv.wav", std::ios::binary) << "RIFF"; }

  void Create() {
    window_.reset(new TFPrincipale(nullptr));
    FPrincipale = window_.get();
  }
  TFPrincipale& W() { return *window_; }

  // Shows the window; its timers then fire only when a test fires them.
  void Show() {
    W().Timer2->SetInterval(3600 * 1000);
    W().Timer1->SetInterval(3600 * 1000);
    W().ShowForm();
    QApplication::processEvents();
  }

  // One event of Timer2, as the message loop gives it.
  void TitleEvent() {
    ++events_;
    W().Timer2->Fire();
  }
  // Events of Timer2 until it stops (at most `limit`); returns their number.
  int RunTitle(int limit = 1000) {
    int n = 0;
    while (W().Timer2->Enabled() && n < limit) {
      TitleEvent();
      ++n;
    }
    return n;
  }

  std::filesystem::path folder_, saved_;
  std::vector<vcl::DialogRequest> boxes_;
  std::vector<HaltRecord> halts_;
  std::vector<SoundCall> sounds_;
  bool soundStarts_ = true;  // false: the device is busy with another sound
  int events_ = 0;
  std::unique_ptr<TFPrincipale> window_;

 private:
  HaltRecord HaltAt(int code) const {
    const auto& top = window_->Controls();
    return {code, window_->PanSiglaChiudi->Visible() && !top.empty() && top.back() == window_->PanSiglaChiudi,
            window_->Timer1->Enabled(), window_->Widget()->isVisible()};
  }
  static bool RecordSound(const std::string& file, unsigned flags) {
    current_->sounds_.push_back({file, flags, current_->events_});
    return current_->soundStarts_ && std::filesystem::exists(file);
  }
  static inline WindowTest* current_ = nullptr;
};

}  // namespace zvk::testing
