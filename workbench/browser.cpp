// The vocabulary browser on PanZvk: fifteen lines over the vocabulary list,
// moved by the scroll bar ScrollZvk or set on a word searched from EditZvk.
// Every move seeks once and reads the window's records afresh.
#include "browser.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "lexicon/searches.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "uprinc.h"
#include "vcl/dialogs.h"
#include "vcl/keys.h"

namespace zvk {

std::array<TVocabularyEntry, kBrowserLines> BrowserWindow{};
std::int32_t WindowTop = 0;
std::int32_t WindowBottom = 0;

namespace {

constexpr std::size_t kHistoryLimit = 20;
constexpr const char* kNotFoundText = "La parola indicata non \xE8 un vocabolo del Zvk";
constexpr const char* kNotFoundCaption = "Vocabolo non trovato";
// The lemma and the category are parted by a blank, the bullet $95 and a blank.
constexpr std::string_view kBullet = " \x95 ";

// The entries the browser serves: its scroll positions are signed 16-bit
// values, and the bar's range reaches N + 6.
std::int32_t Served() { return std::min<std::int32_t>(VocabularyCount, kMaxVocabularyEntries); }

// The two suffixes are stored without their hyphen and shown with it.
std::string_view DisplayLemma(std::string_view lemma) {
  if (lemma == "esimo") return "-esimo";
  if (lemma == "mila") return "-mila";
  return lemma;
}

// The search key for a typed word: the suffixes lose their hyphen, and four
// words are looked up as the entries that hold them.
std::string SearchKeyFor(std::string key) {
  static constexpr std::pair<std::string_view, std::string_view> kRewrites[] = {
      {"-esimo", "esimo"},         {"-mila", "mila"}, {"galla", "galla (a)"}, {"frattempo", "frattempo (nel)"},
      {"accidenti", "accidenti!"}, {"viva", "viva!"}};
  for (const auto& [typed, stored] : kRewrites)
    if (key == typed) return std::string(stored);
  return key;
}

// The search history: the newest first, at most 20 texts. Only a repeat of
// the newest one is refused; an older equal text stays where it is.
void AddToHistory(vcl::TComboBox& box, const std::string& text) {
  vcl::TStrings& items = box.Items();
  if (items.Count() > 0 && items[0] == text) return;
  items.Add(text);
  items.Move(items.Count() - 1, 0);
  while (items.Count() > static_cast<std::int32_t>(kHistoryLimit)) items.Delete(items.Count() - 1);
}

}  // namespace

void TFPrincipale::RegisterBrowserHandlers() {
  RegisterHandler<vcl::TNotifyEvent>("Button2Click", [this](vcl::TComponent* s) { Button2Click(s); });
  RegisterHandler<vcl::TScrollEvent>(
      "ScrollZvkScroll", [this](vcl::TComponent* s, vcl::TScrollCode c, std::int16_t& p) { ScrollZvkScroll(s, c, p); });
  RegisterHandler<vcl::TNotifyEvent>("BtnCercaZvkClick", [this](vcl::TComponent* s) { BtnCercaZvkClick(s); });
  RegisterHandler<vcl::TKeyEvent>("EditZvkKeyDown", [this](vcl::TComponent* s, std::uint16_t& k, vcl::TShiftState sh) {
    EditZvkKeyDown(s, k, sh);
  });
}

void TFPrincipale::BindBrowser() {
  for (int k = 1; k <= kBrowserLines; ++k) Bind(LabVoc[k - 1], "LabVoc" + std::to_string(k));
  Bind(ScrollZvk, "ScrollZvk");
  Bind(EditZvk, "EditZvk");
  Bind(BtnCercaZvk, "BtnCercaZvk");
}

void TFPrincipale::Button2Click(vcl::TComponent*) {
  VocabularyFile.File.Assign(rtl::JoinDosName(CurrentFolder.str(), kVocabularyName));
  VocabularyFile.File.Reset();
  WindowTop = -7;
  WindowBottom = WindowTop + 14;
  ReadVocabularyWindow();
  ShowVocabularyWindow();
  for (vcl::TLabel* line : LabVoc) line->Show();
  ScrollZvk->Show();
  ScrollZvk->SetMin(-7);
  ScrollZvk->SetMax(Served() + 6);
  ScrollZvk->SetPosition(ScrollZvk->Min());
}

void TFPrincipale::ReadVocabularyWindow() {
  const std::int32_t n = Served();
  if (WindowTop < -7) {
    WindowTop = -7;
    WindowBottom = 7;
  }
  if (WindowBottom > n + 6) {
    WindowBottom = n + 6;
    WindowTop = n - 8;
  }
  VocabularyFile.File.Seek(std::max<std::int32_t>(WindowTop, 0));
  for (int k = 1; k <= kBrowserLines; ++k) {
    const std::int32_t p = WindowTop + k - 1;
    TVocabularyEntry& line = BrowserWindow[k - 1];
    if (p < 0 || p > n - 1) {
      line = TVocabularyEntry{};
      continue;
    }
    VocabularyFile.File.Read(&VocabularyFile.Buffer);
    const TVocabularyEntry& r = VocabularyFile.Buffer;
    line.FLevel = r.FLevel;
    line.FLemma = DisplayLemma(r.FLemma.view());
    line.FCategory = r.FCategory;
    line.FNote = r.FNote;
  }
}

void TFPrincipale::ShowVocabularyWindow() {
  for (int k = 1; k <= kBrowserLines; ++k) {
    const TVocabularyEntry& e = BrowserWindow[k - 1];
    ShowVocabularyLabel(*LabVoc[k - 1], e.FLevel, e.FLemma, e.FCategory, e.FNote);
  }
}

void TFPrincipale::ShowVocabularyLabel(vcl::TLabel& line, rtl::ShortString<255> level, rtl::ShortString<255> lemma,
                                       rtl::ShortString<255> category, rtl::ShortString<255> note) {
  if (level.empty()) {
    line.SetCaption("");
    return;
  }
  std::string caption = lemma.str();
  caption += kBullet;
  caption += category.view();
  caption += ' ';
  caption += note.view();
  line.SetCaption(caption);
  vcl::TFont font = line.Font();
  if (level.view() == "F") {
    font.Style = vcl::fsBold;
    font.Color = vcl::clGreen;
  } else if (level.view() == "U") {
    font.Style = 0;
    font.Color = vcl::clBlue;
  } else if (level.view() == "D") {
    font.Style = vcl::fsItalic;
    font.Color = vcl::clRed;
  } else {
    return;  // the line keeps the style of the entry it showed before
  }
  line.SetFont(font);
}

void TFPrincipale::ScrollZvkScroll(vcl::TComponent*, vcl::TScrollCode code, std::int16_t& scrollPos) {
  const std::int32_t n = Served();
  // The thumb stops one above the last window, at N - 7.
  if (scrollPos > n - 7) scrollPos = static_cast<std::int16_t>(n - 7);
  switch (code) {
    case vcl::scLineUp:
      WindowTop -= 1;
      WindowBottom -= 1;
      break;
    case vcl::scLineDown:
      WindowTop += 1;
      WindowBottom += 1;
      break;
    case vcl::scPageUp:
      WindowTop -= 15;
      WindowBottom -= 15;
      break;
    case vcl::scPageDown:
      WindowTop += 15;
      WindowBottom += 15;
      break;
    case vcl::scPosition:
    case vcl::scTrack:
    case vcl::scEndScroll:
      WindowTop = scrollPos;
      WindowBottom = WindowTop + 14;
      break;
    case vcl::scTop:
      WindowTop = -7;
      WindowBottom = 7;
      break;
    case vcl::scBottom:
      WindowBottom = n + 6;
      WindowTop = n - 8;
      break;
    default:
      return;
  }
  ReadVocabularyWindow();
  ShowVocabularyWindow();
}

void TFPrincipale::BtnCercaZvkClick(vcl::TComponent*) {
  if (EditZvk->Text().empty()) return;
  EditZvk->SetText(rtl::AnsiLowerCase(EditZvk->Text()));
  const std::string text = EditZvk->Text();
  AddToHistory(*EditZvk, text);
  const rtl::ShortString<255> typed(text);
  const std::string key = SearchKeyFor(typed.str());
  const TSearchResult r = FindVocabularyEntry(key);
  if (r.FFound > 0) {
    WindowTop = r.FFound - 8;
    WindowBottom = WindowTop + 14;
    ReadVocabularyWindow();
    ShowVocabularyWindow();
    ScrollZvk->SetPosition(r.FFound - 8);
    return;
  }
  WindowTop = r.FNearest - 8;
  WindowBottom = WindowTop + 14;
  ReadVocabularyWindow();
  ShowVocabularyWindow();
  vcl::MessageBox(kNotFoundText, kNotFoundCaption, vcl::MB_OK);
  ScrollZvk->SetPosition(r.FNearest - 8);
}

void TFPrincipale::EditZvkKeyDown(vcl::TComponent*, std::uint16_t& key, vcl::TShiftState) {
  if (key != vcl::VK_RETURN) return;
  EditZvk->SetText(rtl::AnsiLowerCase(EditZvk->Text()));
  BtnCercaZvk->Click();
}

}  // namespace zvk
