// Writes the title sound: a short rising C major arpeggio ending on a soft
// chord, synthesized as 16-bit mono PCM at 22,050 Hz in a RIFF/WAVE file.
//   jingle <output.wav>
// The output depends on nothing but this program, so every build writes the
// same sound.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kLength = 2.0;  // seconds
constexpr double kFadeOut = 0.08;

struct Note {
  double start;      // seconds
  double frequency;  // Hz
  double loudness;   // relative
  double decay;      // time constant of the exponential decay, seconds
};

// G4 C5 E5 G5 in quick steps, then C6 over a quiet C5-E5-G5 chord.
const Note kNotes[] = {
    {0.00, 392.00, 0.8, 0.30},  {0.16, 523.25, 0.8, 0.30},  {0.32, 659.26, 0.8, 0.30},
    {0.48, 783.99, 0.8, 0.35},  {0.70, 1046.50, 1.0, 0.55}, {0.70, 523.25, 0.45, 0.70},
    {0.70, 659.26, 0.40, 0.70}, {0.70, 783.99, 0.40, 0.70},
};

// A bell-like tone: the fundamental with two soft overtones, a 12 ms
// raised-cosine attack and an exponential decay.
double voice(const Note& n, double t) {
  const double u = t - n.start;
  if (u < 0) return 0;
  constexpr double attack = 0.012;
  const double rise = u < attack ? 0.5 - 0.5 * std::cos(std::numbers::pi * u / attack) : 1.0;
  const double envelope = rise * std::exp(-u / n.decay);
  const double w = 2 * std::numbers::pi * n.frequency * u;
  return n.loudness * envelope * (std::sin(w) + 0.25 * std::sin(2 * w) + 0.08 * std::sin(3 * w));
}

void put16(std::string& out, std::uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, std::uint16_t(v & 0xFFFF));
  put16(out, std::uint16_t(v >> 16));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jingle <output.wav>\n");
    return 2;
  }

  const int frames = int(kLength * kRate);
  std::vector<double> mix(frames);
  double peak = 0;
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    double v = 0;
    for (const Note& n : kNotes) v += voice(n, t);
    // Fade the tail to silence so the sound never ends on a click.
    const double left = kLength - t;
    if (left < kFadeOut) v *= left / kFadeOut;
    mix[i] = v;
    peak = std::max(peak, std::fabs(v));
  }
  const double gain = peak > 0 ? 0.7 * 32767 / peak : 0;

  const std::uint32_t dataBytes = std::uint32_t(frames) * 2;
  std::string wav;
  wav.reserve(44 + dataBytes);
  wav += "RIFF";
  put32(wav, 36 + dataBytes);
  wav += "WAVEfmt ";
  put32(wav, 16);         // format chunk size
  put16(wav, 1);          // PCM
  put16(wav, 1);          // mono
  put32(wav, kRate);      // sample rate
  put32(wav, kRate * 2);  // bytes per second
  put16(wav, 2);          // bytes per frame
  put16(wav, 16);         // bits per sample
  wav += "data";
  put32(wav, dataBytes);
  for (double v : mix) put16(wav, std::uint16_t(std::int16_t(std::lround(v * gain))));

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(wav.data(), std::streamsize(wav.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "jingle: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
