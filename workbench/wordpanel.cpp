// The word analysis panel: a word typed into FormaDaLemmatizzare is looked up
// and its analyses shown in the outline ListaParole.
#include "analysis.h"
#include "lexicon/lookup.h"
#include "lexicon/textanalysis.h"
#include "rtl/cp1252.h"
#include "uprinc.h"
#include "vcl/keys.h"

namespace zvk {

std::string TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

void TFPrincipale::Button4Click(vcl::TComponent*) {
  Lookup.WordMode = true;
  FormaDaLemmatizzare->SetText(rtl::AnsiLowerCase(FormaDaLemmatizzare->Text()));
  ListaParole->Clear();
  const std::string text = FormaDaLemmatizzare->Text();
  if (TrimBlanks(text) == kWordPlaceholder) return;
  if (text.size() >= 30) {
    FormaDaLemmatizzare->SetText(kWordPlaceholder);
    return;
  }
  vcl::TStrings& history = FormaDaLemmatizzare->Items();
  if (history[0] != text) {
    history.Add(text);
    history.Move(history.Count() - 1, 0);
    while (history.Count() > 20) history.Delete(history.Count() - 1);
  }
  // The word is read as the text analysis reads one: ‘ and ’ are apostrophes.
  std::string word = TrimBlanks(text);
  for (char& c : word) c = static_cast<char>(AsApostrophe(static_cast<unsigned char>(c)));
  Lookup.ParentItem = ListaParole->Add(0, word);
  LookupWord(word);
  // The top item is the last item but for the lines added under it.
  const bool linesAdded = ListaParole->ItemCount() > Lookup.ParentItem;
  if (!Lookup.FoundPlain && !Lookup.FoundWithDot && !linesAdded)
    ListaParole->AddChild(Lookup.ParentItem, "Non conosco \xAB" + word + "\xBB");
  ListaParole->FullExpand();
}

void TFPrincipale::FormaDaLemmatizzareKeyDown(vcl::TComponent*, std::uint16_t& key, vcl::TShiftState) {
  if (key != vcl::VK_RETURN) return;
  if (FormaDaLemmatizzare->Text().size() >= 30) {
    FormaDaLemmatizzare->SetText(kWordPlaceholder);
    return;
  }
  FormaDaLemmatizzare->SetText(rtl::AnsiLowerCase(FormaDaLemmatizzare->Text()));
  Button4->Click();
}

}  // namespace zvk
