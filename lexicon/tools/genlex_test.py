"""Tests of the lexicon generator's helpers; they need no reference data."""

import hashlib
import os
import tempfile
import unittest

import genlex


class PluralTest(unittest.TestCase):
    def test_noun_plurals(self):
        cases = [
            # word, gender, plural
            ("amico", "m", "amici"), ("nemico", "m", "nemici"),
            ("medico", "m", "medici"), ("fico", "m", "fichi"),
            ("bosco", "m", "boschi"), ("fuoco", "m", "fuochi"),
            ("geco", "m", "gechi"), ("austriaco", "m", "austriaci"),
            ("ubriaco", "m", "ubriachi"), ("lago", "m", "laghi"),
            ("psicologo", "m", "psicologi"), ("dialogo", "m", "dialoghi"),
            ("esofago", "m", "esofagi"), ("zio", "m", "zii"),
            ("formicolio", "m", "formicolii"), ("figlio", "m", "figli"),
            ("negozio", "m", "negozi"), ("collega", "m", "colleghi"),
            ("problema", "m", "problemi"), ("amica", "f", "amiche"),
            ("camicia", "f", "camicie"), ("arancia", "f", "arance"),
            ("valigia", "f", "valigie"), ("spiaggia", "f", "spiagge"),
            ("gia", "f", "gie"), ("casa", "f", "case"), ("radio", "f", "radio"),
            ("mano", "f", "mani"), ("fiore", "m", "fiori"),
            ("carie", "f", "carie"), ("crisi", "f", "crisi"),
            ("città", "f", "città"), ("bar", "m", "bar"),
        ]
        for word, gender, plural in cases:
            with self.subTest(word=word):
                self.assertEqual(genlex.noun_plural(word, gender), plural)

    def test_adjective_forms(self):
        self.assertEqual(genlex.adjective_forms("stanco"), [
            ("stanco", "m+s"), ("stanca", "f+s"), ("stanchi", "m+p"),
            ("stanche", "f+p")])
        self.assertEqual(genlex.adjective_forms("verde"), [
            ("verde", "m+s"), ("verde", "f+s"), ("verdi", "m+p"),
            ("verdi", "f+p")])


class RuleLinesTest(unittest.TestCase):
    def plural(self, word, hint="", attested=None):
        lines = genlex.rule_lines(word, hint, attested)
        self.assertEqual(len(lines), 2, lines)
        return lines[1][0], lines[1][2]

    def test_nouns_by_rule(self):
        cases = [
            # word, plural, part of speech
            ("asciugatrice", "asciugatrici", "NOUN-F"),
            ("affettatrice", "affettatrici", "NOUN-F"),
            ("passatoia", "passatoie", "NOUN-F"),
            ("schiumarola", "schiumarole", "NOUN-F"),
            ("scolatoio", "scolatoi", "NOUN-M"),
            ("appendino", "appendini", "NOUN-M"),
            ("sottobicchiere", "sottobicchieri", "NOUN-M"),
            ("trinciapollo", "trinciapollo", "NOUN-M"),
            ("tostapane", "tostapane", "NOUN-M"),
            ("doposcuola", "doposcuola", "NOUN-M"),
            ("lavatrice", "lavatrici", "NOUN-F"),
            ("apribottiglie", "apribottiglie", "NOUN-M"),
            ("aspirapolvere", "aspirapolvere", "NOUN-M"),
            ("portafinestra", "portefinestre", "NOUN-F"),
            ("lentiggine", "lentiggini", "NOUN-F"),
            ("supplì", "supplì", "NOUN-M"), ("würstel", "würstel", "NOUN-M"),
            ("geco", "gechi", "NOUN-M"), ("zio", "zii", "NOUN-M"),
        ]
        for word, plural, pos in cases:
            with self.subTest(word=word):
                self.assertEqual(self.plural(word), (plural, pos))

    def test_hints(self):
        self.assertEqual(self.plural("noce", "f"), ("noci", "NOUN-F"))
        self.assertEqual(self.plural("koala", "inv"), ("koala", "NOUN-M"))
        self.assertEqual(self.plural("omelette", "finv"),
                         ("omelette", "NOUN-F"))
        self.assertEqual(genlex.rule_lines("forbici", "fpl"),
                         [("forbici", "forbici", "NOUN-F", "p")])
        self.assertEqual([l[0] for l in genlex.rule_lines("stirato", "")],
                         ["stirato", "stirata", "stirati", "stirate"])
        self.assertEqual(genlex.rule_lines("tagliare", ""), [])

    def test_an_attested_plural_wins_over_the_pattern(self):
        self.assertEqual(self.plural("strascico"), ("strascichi", "NOUN-M"))
        self.assertEqual(self.plural("manico"), ("manici", "NOUN-M"))
        self.assertEqual(self.plural("manico", "", lambda f: f == "manichi"),
                         ("manichi", "NOUN-M"))
        self.assertEqual(self.plural("manico", "",
                                     lambda f: f in ("manici", "manichi")),
                         ("manici", "NOUN-M"))

    def test_an_attested_plural_of_a_compound_is_taken(self):
        self.assertEqual(self.plural("passamano"), ("passamano", "NOUN-M"))
        self.assertEqual(self.plural("passamano", "",
                                     lambda f: f == "passamani"),
                         ("passamani", "NOUN-M"))


class TagTest(unittest.TestCase):
    def test_form_tags(self):
        cases = [
            ("VER", "ind+pres+3+s", "ind+pres+3+s"),
            ("VER", "inf+pres", "inf+pres"),
            ("VER", "inf+pres+lo", None),           # clitic cluster
            ("VER", "part+past+s+f", "part+past+s+f"),
            ("VER", "part+pres+p+m", "part+pres+p"),
            ("NOUN-F", "p", "f+p"),
            ("ADJ", "pos+m+s", "m+s"), ("ADJ", "sup+f+p", "sup+f+p"),
            ("DET-DEMO", "m+p", "m+p"), ("DET-INDEF", "", "inv"),
            ("PRO-INDEF-M-S", "", "m+s"), ("PRO-INDEF", "", "inv"),
            ("TRONC", "", "tronc"), ("ADV", "", "inv"),
        ]
        for pos, feats, tag in cases:
            with self.subTest(pos=pos, feats=feats):
                self.assertEqual(genlex.form_tag(pos, feats), tag)

    def test_groups_and_families(self):
        cases = [("VER", "V", "V"), ("NOUN-M", "NM", "N"), ("NOUN-F", "NF", "N"),
                 ("ADJ", "ADJ", "A"), ("DET-INDEF", "DET", "A"),
                 ("PRO-DEMO-M-S", "PRO", "PRO"), ("WH", "WH", "ADV"),
                 ("ADV", "ADV", "ADV"), ("PRE", "PRE", "PRE"),
                 ("DET-NUM-CARD", "NUM", "NUM"), ("NPR", None, None)]
        for pos, group, fam in cases:
            with self.subTest(pos=pos):
                self.assertEqual(genlex.pos_group(pos), group)
                if group:
                    self.assertEqual(genlex.family(group), fam)

    def test_category_labels(self):
        cases = [
            ({"NM": 5.0, "ADJ": 9.0}, "NM", False, "s.m., agg."),
            ({"V": 5.0}, "V", True, "v.t."),
            ({"ADV": 1.0, "PRE": 3.0, "CON": 2.0}, "PRE", False,
             "prep., avv."),                 # "prep., cong." is too long
            ({"ADJ": 1.0, "DET": 3.0, "PRO": 2.0}, "DET", False,
             "agg., pron."),
        ]
        for weights, primary, transitive, labels in cases:
            with self.subTest(weights=weights):
                self.assertEqual(genlex.category_labels(weights, primary,
                                                        transitive), labels)


class SpellingTest(unittest.TestCase):
    def test_accent_variants(self):
        self.assertEqual(genlex.accent_variants("perché", set()),
                         ["perche'", "perchè", "perche"])
        self.assertEqual(genlex.accent_variants("papà", {"papa"}), ["papa'"])
        self.assertEqual(genlex.accent_variants("è", set()), ["e'", "é"])
        self.assertEqual(genlex.accent_variants("casa", set()), [])
        self.assertTrue(genlex.accent_inside("dài"))
        self.assertFalse(genlex.accent_inside("città"))

    def test_split_stems(self):
        self.assertEqual(genlex.split_stems("disporre", "inf+pres"),
                         ["dispore", "disporglie"])
        self.assertEqual(genlex.split_stems("fare", "inf+pres"), ["farglie"])
        self.assertEqual(genlex.split_stems("dando", "ger+pres"),
                         ["dandoglie"])
        self.assertEqual(genlex.split_stems("fatto", "part+past+s+m"), [])


class ClassTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tables = genlex.load_tables()

    def lines_of(self, headwords):
        labels = {c: self.tables.label(c) for c in self.tables.classes}
        descs = {(c, code): d for c in self.tables.classes
                 for code, d in self.tables.descs[self.tables.scheme(c)].items()}
        keys = {i: (h.text, h.level, h.klass) for i, h in enumerate(headwords)}
        records = {}
        for i, h in enumerate(headwords):
            for f, _, tag in h.forms:
                records.setdefault(f, []).append(
                    (i, self.tables.code(h.klass, tag)))
        return keys, labels, descs, records

    def test_a_word_of_three_groups_gives_a_headword_per_class(self):
        lines = [("tutti", "tutto", "ADJ", "pos+m+p"),
                 ("tutti", "tutto", "DET-INDEF", "m+p"),
                 ("tutti", "tutto", "PRO-INDEF-M-P", ""),
                 ("tutto", "tutto", "PRO-INDEF-M-S", ""),
                 ("tutt'", "tutto", "EL", "")]
        gs = {"ADJ": 1.0, "DET": 5.0, "PRO": 3.0}
        hws = genlex.class_headwords(self.tables, "tutto", "F", lines, gs,
                                     "DET", "agg., pron.")
        self.assertEqual([(h.klass, h.entry) for h in hws],
                         [(5, True), (9, False)])
        self.assertEqual(hws[0].forms, [("tutt'", 2, "el"),
                                        ("tutti", 11, "m+p")])
        keys, labels, descs, records = self.lines_of(hws)
        for form, recs in records.items():
            self.assertEqual(genlex.repeated_lines(recs, keys, labels, descs),
                             [], form)

    def test_repeated_lines_are_found(self):
        keys = {1: ("accanto", "F", 6), 2: ("accanto", "F", 7)}
        labels = {6: "avv.", 7: "prep."}
        descs = {(6, 7): "inv.", (7, 7): "inv."}
        self.assertEqual(genlex.repeated_lines([(1, 7), (2, 7)], keys,
                                               labels, descs), [])
        self.assertEqual(genlex.repeated_lines([(1, 7), (1, 7)], keys,
                                               labels, descs),
                         ["«accanto» (F), avv., inv."])

    def test_headword_keeps_one_form_per_tag(self):
        hw = genlex.Headword("amico", "amico", "F", 5)
        hw.add("amici", 2, "m+p")
        hw.add("amici", 1, "m+p")
        hw.add("amica", 2, "f+s")
        self.assertEqual(hw.forms, [("amici", 2, "m+p"), ("amica", 2, "f+s")])

    def test_level_ranges_are_read(self):
        levels = genlex.read_levels()
        self.assertEqual(sorted(levels), ["D", "F", "U"])
        for target, lo, hi in levels.values():
            self.assertTrue(lo <= target <= hi)


class ManifestTest(unittest.TestCase):
    def test_a_changed_or_missing_file_stops_the_generator(self):
        with tempfile.TemporaryDirectory() as data:
            path = os.path.join(data, "a.txt")
            with open(path, "wb") as f:
                f.write(b"pinned\n")
            manifest = os.path.join(data, "manifest")
            with open(manifest, "w") as f:
                f.write("# pinned inputs\n%s  a.txt\n"
                        % hashlib.sha256(b"pinned\n").hexdigest())
            genlex.check_manifest(data, manifest)      # passes
            with open(path, "ab") as f:
                f.write(b"changed\n")
            with self.assertRaises(SystemExit) as stop:
                genlex.check_manifest(data, manifest)
            self.assertIn("a.txt: SHA-256", str(stop.exception))
            self.assertIn("differs", str(stop.exception))
            os.remove(path)
            with self.assertRaises(SystemExit) as stop:
                genlex.check_manifest(data, manifest)
            self.assertIn("missing", str(stop.exception))


if __name__ == "__main__":
    unittest.main()
