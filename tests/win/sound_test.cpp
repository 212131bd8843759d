/*
 * Checks which requests to play a sound reach the output device and with which flags, using a
 * device function that only records them. Before each test the fixture makes a small file, turns
 * its path into a DOS path, empties the record and installs the device; afterwards it removes the
 * device. One test calls sndPlaySound directly, the other goes through TWavePlayer and its
 * properties.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "rtl/dospath.h"
#include "vcl/forms.h"
#include "vcl/waveplayer.h"
#include "win/sound.h"

namespace {

struct Played {
  std::string file;
  unsigned flags;
};
// Device is a plain function without access to the fixture, so its record lies outside the class.
std::vector<Played> g_played;

bool Device(const std::string& file, unsigned flags) {
  g_played.push_back({file, flags});
  return true;
}

// A sound file in a folder of its own, named by its DOS path; the fake
// device records what it is asked to play.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const std::string host = dir_.filePath("mv.wav").toStdString();
    std::ofstream(host, std::ios::binary) << "RIFF";
    auto dos = rtl::HostToDos(host);
    ASSERT_TRUE(dos.has_value());
    file_ = *dos;
    g_played.clear();
    win::SetSoundDevice(&Device);
  }
  void TearDown() override { win::SetSoundDevice(nullptr); }

  QTemporaryDir dir_;
  std::string file_;
};

TEST_F(Sound, OnlyAsynchronousPlayingIsOffered) {
  EXPECT_TRUE(win::sndPlaySound(file_, win::SND_ASYNC | win::SND_NODEFAULT));
  EXPECT_FALSE(win::sndPlaySound(file_, win::SND_SYNC | win::SND_NODEFAULT));
  EXPECT_FALSE(win::sndPlaySound(file_, win::SND_LOOP));
  // The two refused calls returned false without reaching the device.
  ASSERT_EQ(g_played.size(), 1u);
  EXPECT_EQ(g_played[0].flags, unsigned(win::SND_ASYNC | win::SND_NODEFAULT));
}

TEST_F(Sound, WavePlayerPlaysOnceAndRefusesToWait) {
  vcl::TForm form(nullptr);
  auto* player = new vcl::TWavePlayer(&form);
  player->FileName = file_;
  player->SetPlay(true);
  // Play is false again at once, so the next SetPlay(true) starts another sound.
  EXPECT_FALSE(player->Play());
  ASSERT_EQ(g_played.size(), 1u);
  EXPECT_EQ(g_played[0].flags, unsigned(win::SND_ASYNC | win::SND_NODEFAULT | win::SND_NOSTOP));
  // Together the three add SND_LOOP and remove SND_NODEFAULT and SND_NOSTOP.
  player->Loop = player->ForcePlay = player->Default = true;
  player->SetPlay(true);
  ASSERT_EQ(g_played.size(), 2u);
  EXPECT_EQ(g_played[1].flags, unsigned(win::SND_ASYNC | win::SND_LOOP));

  player->Wait = true;
  EXPECT_THROW(player->SetPlay(true), vcl::EWavePlayerError);
  // The exception comes before the device is called, so nothing is added.
  EXPECT_EQ(g_played.size(), 2u);

  // A layout that asks for waiting is refused with a message naming it.
  QFile layout(dir_.filePath("wave.json"));
  ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
  layout.write(R"({"name":"F","components":[{"class":"TWavePlayer","name":"WavePlayer1",)"
               R"("properties":{"FileName":"mv.wav","Wait":true}}]})");
  layout.close();
  vcl::TForm other(nullptr);
  try {
    other.LoadLayout(layout.fileName());
    ADD_FAILURE() << "a waiting player was read";
  } catch (const vcl::ELayoutError& e) {
    EXPECT_EQ(std::string(e.what()), "The wave player cannot wait for the end of a sound: Wait of WavePlayer1");
  }
}

}  // namespace
