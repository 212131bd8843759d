#!/usr/bin/env python3
"""Regenerate the shipped Italian lexicon (lexicon/italiano/*.tsv).

Reads the reference material (morphological lexicon, subtitle frequencies,
Wikipedia sentences), checked against input/reference.sha256, and the
project's own tables in lexicon/tools/input/, and writes the source tables
that the lexicon compiler reads. The output depends on nothing but those
inputs: every table is sorted, no date or path is written, and no iteration
order of a hash table reaches the output.

The stages, each a function of its inputs:
  load_tables()                   the project's own tables
  load_reference(data, tables)    the reference material, mended
  rank_levels(tables, ref)        usage ranks and the level of every lemma
  build_headwords(tables, ranks)  headwords with their forms
  table_rows(tables, headwords)   the rows of every output table
  write_tables(out, rows)

Usage: genlex.py [--data DIR] [--out DIR]
"""

import argparse
import gzip
import hashlib
import math
import os
import re
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
INPUT = os.path.join(HERE, "input")
MANIFEST = "reference.sha256"

# Parts of the morphological lexicon's tag before the ":".
VERB_POS = {"VER", "AUX", "MOD", "CAU", "ASP"}
# Tags left out altogether: names, punctuation, symbols, smileys, and the
# closed classes that input/closed.tsv writes out by hand.
SKIP_POS = {"NPR", "PON", "SENT", "SYM", "SMI", "ABL", "ART-M", "ART-F",
            "ARTPRE-M", "ARTPRE-F", "CE", "CI", "SI", "NE"}
ACCUSATIVE = {c + p for c in ("", "me", "te", "se", "ce", "ve", "glie")
              for p in ("lo", "la", "li", "le")}

LETTERS = "abcdefghijklmnopqrstuvwxyzàèéìíòóùú"
WORD_RE = re.compile("^[" + LETTERS + "]+$")
FORM_RE = re.compile("^[" + LETTERS + "'.]+$")
TOKEN_RE = re.compile("[" + LETTERS + "]+'?")
VOWELS = "aeiou"

# Category codes of the forms (lexicon/README.md lists them).
CAT_NOUN, CAT_ADJ, CAT_ADV, CAT_PRON, CAT_ART, CAT_PREP = 1, 2, 3, 4, 5, 6
CAT_ECCO, CAT_CONJ, CAT_INTER, CAT_NUM, CAT_DET = 7, 8, 9, 10, 11
CAT_LOCUZ, CAT_SUFF, CAT_ABBR, CAT_VERB, CAT_WH = 12, 13, 14, 15, 16

ACCENT_BASE = {"à": "a", "è": "e", "é": "e", "ì": "i", "í": "i",
               "ò": "o", "ó": "o", "ù": "u", "ú": "u"}
LEVEL_RANK = {"D": 0, "U": 1, "F": 2}


def fail(msg):
    sys.exit("genlex: " + msg)


def read_rows(name, ncols=None, folder=INPUT):
    """Rows of a TAB-separated input table, comments and blank lines skipped."""
    path = os.path.join(folder, name)
    rows = []
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if ncols is not None and len(cols) < ncols:
                fail("%s:%d: expected %d fields" % (name, no, ncols))
            rows.append(cols)
    return rows


def read_words(path):
    words = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words.extend(line.split("#", 1)[0].split())
    return words


def cp1252_len(text):
    try:
        return len(text.encode("cp1252"))
    except UnicodeEncodeError:
        return None


def read_levels(folder=INPUT):
    """level -> (target, min, max), from levels.tsv."""
    return {r[0]: (int(r[1]), int(r[2]), int(r[3]))
            for r in read_rows("levels.tsv", 4, folder)}


# ---------------------------------------------------------------- manifest


def sha256_of(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def check_manifest(data, manifest=None):
    """Stops unless every file the manifest lists is in `data` with the
    SHA-256 given there."""
    manifest = manifest or os.path.join(INPUT, MANIFEST)
    with open(manifest, encoding="utf-8") as f:
        entries = [l.split(None, 1) for l in f
                   if l.strip() and not l.startswith("#")]
    for digest, name in entries:
        name = name.strip()
        path = os.path.join(data, name)
        if not os.path.isfile(path):
            fail("%s: missing (listed in %s); give the folder of the "
                 "reference material with --data" % (path, manifest))
        actual = sha256_of(path)
        if actual != digest.lower():
            fail("%s: SHA-256 %s differs from %s in %s; the committed tables "
                 "are generated from the file listed there" %
                 (path, actual, digest, manifest))


# ---------------------------------------------------------------- tags


def pos_group(pos):
    """Coarse word class of a tag's part of speech."""
    if pos in VERB_POS:
        return "V"
    if pos == "NOUN-M":
        return "NM"
    if pos == "NOUN-F":
        return "NF"
    if pos == "ADJ":
        return "ADJ"
    if pos in ("ADV", "INT", "CON", "PRE"):
        return pos
    if pos in ("DET-NUM-CARD", "PRO-NUM"):
        return "NUM"
    if pos.startswith("DET") or pos == "TALE":
        return "DET"
    if pos.startswith("PRO"):
        return "PRO"
    if pos.startswith("WH"):
        return "WH"
    if pos in ("EL", "TRONC", "INV"):
        return pos
    return None


def form_tag(pos, feats):
    """The scheme tag of a line (see input/schemes.tsv), or None when the line
    is a clitic cluster or otherwise carries no form of its own."""
    parts = feats.split("+") if feats else []
    if pos in VERB_POS:
        if not parts:
            return None
        mood = parts[0]
        if mood in ("inf", "ger"):
            return None if len(parts) > 2 else mood + "+pres"
        if mood == "part":
            if len(parts) != 4:
                return None
            if parts[1] == "pres":
                return "part+pres+" + parts[2]
            return "part+past+%s+%s" % (parts[2], parts[3])
        if len(parts) != 4:
            return None
        return "+".join(parts)
    if pos in ("EL", "TRONC", "INV"):
        return pos.lower()
    if pos in ("NOUN-M", "NOUN-F"):
        g = "m" if pos == "NOUN-M" else "f"
        return "%s+%s" % (g, feats) if feats in ("s", "p") else None
    if pos == "ADJ":
        if len(parts) != 3:
            return None
        degree, g, n = parts
        if degree == "pos":
            return "%s+%s" % (g, n)
        return "%s+%s+%s" % (degree, g, n)
    if pos.startswith("DET") or pos == "TALE":
        if len(parts) == 2:
            return "%s+%s" % (parts[0], parts[1])
        return "inv"
    if pos.startswith("PRO") and pos != "PRO-NUM":
        m = re.search(r"-([MF])-([SP])$", pos)
        if m:
            return "%s+%s" % (m.group(1).lower(), m.group(2).lower())
        return "inv"
    return "inv"


GROUP_CATEGORY = {"V": CAT_VERB, "NM": CAT_NOUN, "NF": CAT_NOUN,
                  "ADJ": CAT_ADJ, "ADV": CAT_ADV, "INT": CAT_INTER,
                  "CON": CAT_CONJ, "PRE": CAT_PREP, "NUM": CAT_NUM,
                  "DET": CAT_DET, "PRO": CAT_PRON, "WH": CAT_WH}
GROUP_LABEL = {"V": "v.", "NM": "s.m.", "NF": "s.f.", "ADJ": "agg.",
               "ADV": "avv.", "INT": "inter.", "CON": "cong.",
               "PRE": "prep.", "NUM": "num.", "DET": "agg.", "PRO": "pron.",
               "WH": "avv."}
GROUP_CLASS = {"V": 1, "NM": 2, "NF": 3, "ADJ": 5, "ADV": 6, "PRE": 7,
               "CON": 8, "PRO": 9, "NUM": 11, "INT": 12, "DET": 5, "WH": 6}
CLOSED_GROUPS = {"CON", "PRE", "DET", "PRO", "WH", "NUM"}
# Groups of one family give lines of one class label: a word used as a noun
# and as an adjective shows one line of each, a determiner and an adjective
# one line ("agg.").
FAMILY = {"NM": "N", "NF": "N", "ADJ": "A", "DET": "A", "ADV": "ADV",
          "WH": "ADV", "V": "V"}
FORM_GROUPS = ("EL", "TRONC", "INV")


def family(group):
    """The class family of a word class: groups of one family share a class
    label and so one headword."""
    return FAMILY.get(group, group)


def noun_class(has_masc_sg, has_fem_sg, primary):
    """Class of a noun: s.m. e f. when both genders have a singular, else the
    gender of the singular (uovo, uova: s.m.), else that of the tags."""
    if has_masc_sg and has_fem_sg:
        return 4
    if has_masc_sg != has_fem_sg:
        return 2 if has_masc_sg else 3
    return GROUP_CLASS[primary]


def category_labels(weights, primary, transitive):
    """Vocabulary category of a word: the labels of its groups, the primary
    first, then by weight, as many as fit 11 characters; "v.t." for a verb
    attested with an accusative clitic."""
    order = sorted(weights, key=lambda g: (g != primary, -weights[g], g))
    labels = []
    for g in order:
        lab = GROUP_LABEL[g]
        if lab not in labels and len(", ".join(labels + [lab])) <= 11:
            labels.append(lab)
    if transitive and "v." in labels:
        labels[labels.index("v.")] = "v.t."
        while len(", ".join(labels)) > 11:
            labels.pop()
    return ", ".join(labels)


# ---------------------------------------------------------------- plurals


# Masculine nouns in -co/-go whose plural breaks the pattern of their ending.
PLURAL_EXCEPTIONS = {
    "amico": "amici", "nemico": "nemici", "greco": "greci", "porco": "porci",
    "fico": "fichi", "antico": "antichi", "pudico": "pudichi",
    "carico": "carichi", "incarico": "incarichi", "scarico": "scarichi",
    "valico": "valichi", "strascico": "strascichi", "asparago": "asparagi",
    "dialogo": "dialoghi", "catalogo": "cataloghi", "prologo": "prologhi",
    "epilogo": "epiloghi", "monologo": "monologhi", "decalogo": "decaloghi",
    "ubriaco": "ubriachi", "sindaco": "sindaci", "monaco": "monaci",
    "equivoco": "equivoci", "parroco": "parroci", "intonaco": "intonaci",
    "rammarico": "rammarichi", "mano": "mani", "uomo": "uomini",
    "dio": "dei", "bue": "buoi", "portafinestra": "portefinestre",
}
# Endings of feminine nouns that do not end in -a (asciugatrice, lentiggine).
FEMININE_ENDINGS = ("trice", "zione", "sione", "gine", "udine", "ite", "ie")
# Nouns in -io with a stressed i, which keep it in the plural (zii).
STRESSED_IO = {
    "zio", "pendio", "leggio", "brusio", "mormorio", "fruscio", "calpestio",
    "gorgoglio", "luccichio", "ronzio", "scintillio", "tintinnio", "cigolio",
    "balbettio", "borbottio", "addio", "rinvio", "invio", "oblio", "restio",
    "natio", "pio", "rio", "formicolio", "sciacquio", "lavorio",
    "chiacchierio", "gocciolio", "brulichio", "picchiettio", "scalpiccio",
    "tramestio", "bisbiglio", "luccichio", "sfavillio", "mugolio",
}


def masculine_co_go_plural(w):
    """Plural of a masculine word in -co or -go by the pattern of its ending:
    -ico, -iaco -> -ici, -iaci (medico, austriaco); -logo -> -logi for
    persons (psicologo), -fago -> -fagi; otherwise -chi, -ghi (bosco, fuoco,
    lago); the known exceptions first (amico, fico, dialogo)."""
    if w in PLURAL_EXCEPTIONS:
        return PLURAL_EXCEPTIONS[w]
    stem, g = w[:-2], w[-2]
    if g == "c":
        if len(w) > 4 and (w.endswith("ico") or w.endswith("iaco")):
            return stem + "ci"
        return stem + "chi"
    if w.endswith(("logo", "fago")):
        return stem + "gi"
    return stem + "ghi"


def noun_plural(w, gender):
    """The regular plural of a noun of the given gender ("m" or "f")."""
    if w in PLURAL_EXCEPTIONS:
        return PLURAL_EXCEPTIONS[w]
    if not w or w[-1] in ACCENT_BASE or w[-1] not in VOWELS:
        return w                                   # città, bar: invariable
    if w.endswith(("ca", "ga")):
        return w[:-1] + ("he" if gender == "f" else "hi")
    if w.endswith(("cia", "gia")):
        # camicia, valigia: -cie, -gie after a vowel; arancia, spiaggia:
        # -ce, -ge after a consonant.
        before = w[-4] if len(w) >= 4 else ""
        if not before or before in VOWELS:
            return w[:-1] + "e"
        return w[:-2] + "e"
    if w.endswith("a"):
        return w[:-1] + ("e" if gender == "f" else "i")
    if w.endswith(("co", "go")) and gender == "m":
        return masculine_co_go_plural(w)
    if w.endswith("io") and gender == "m":
        return w[:-1] + "i" if w in STRESSED_IO else w[:-1]
    if w.endswith("o"):
        return w if gender == "f" else w[:-1] + "i"  # radio, foto: invariable
    if w.endswith("ie") and gender == "f":
        return w                                   # specie, carie
    if w.endswith("e"):
        return w[:-1] + "i"
    return w                                       # crisi


def other_plurals(w, gender):
    """The plurals that a masculine noun in -co, -go or -io might have beside
    the one its pattern gives (medici or medichi, zii or zi)."""
    if gender != "m" or w in PLURAL_EXCEPTIONS:
        return []
    if w.endswith(("co", "go")):
        return [w[:-1] + "i", w[:-1] + "hi"]
    if w.endswith("io"):
        return [w[:-1], w[:-1] + "i"]
    return []


def adjective_forms(w):
    """(form, tag) of an adjective: four forms in -o (-a, -i, -e), two in -e."""
    if w.endswith("o"):
        return [(w, "m+s"), (w[:-1] + "a", "f+s"),
                (noun_plural(w, "m"), "m+p"),
                (noun_plural(w[:-1] + "a", "f"), "f+p")]
    if w.endswith("e"):
        pl = w[:-1] + "i"
        return [(w, "m+s"), (w, "f+s"), (pl, "m+p"), (pl, "f+p")]
    return [(w, "m+s"), (w, "f+s"), (w, "m+p"), (w, "f+p")]


# Forms by rule for everyday words that the morphological lexicon lacks.
# hint: "m" or "f" (gender of a noun), "inv" or "finv" (invariable masculine
# or feminine noun),
# "agg" (adjective), "mpl" or "fpl" (a noun used in the plural only);
# a word in -re without a hint is a verb and is left out; without a hint the
# ending decides: -a feminine, -o masculine, -ato/-ito/-uto an adjective, a
# compound of a verb stem and a noun (tostapane, apribottiglie) or a word
# ending in a consonant or an accented vowel invariable, -e masculine.
COMPOUND_HEADS = ("apri", "asciuga", "aspira", "attacca", "appendi", "cava",
                  "copri", "lava", "macina", "passa", "porta", "posa",
                  "scola", "spazza", "stuzzica", "trita", "tosta",
                  "para", "salva", "schiaccia", "tagli", "accendi", "scalda",
                  "affetta", "batti", "calza", "carica", "ferma", "monta",
                  "pela", "pesa", "tempera", "tosa", "cola", "spremi",
                  "schiuma", "trincia", "dopo", "centro", "capo", "bagno",
                  "micro")
# Nouns made from a verb stem by a suffix, not compounds: asciugatrice,
# scolatoio, passatoia, schiumarola (the suffix after a linking letter).
DERIVED_SUFFIXES = ("trice", "toio", "toia", "tore", "tura", "ino", "ina",
                    "ola", "olo", "iera", "iere", "ello", "ella")


def is_verb_compound(w):
    """A noun made of a verb stem and a noun (tostapane, trinciapollo), which
    is invariable; a noun derived from the stem by a suffix is not one."""
    if len(w) <= 8 or not w.startswith(COMPOUND_HEADS):
        return False
    head = max((h for h in COMPOUND_HEADS if w.startswith(h)), key=len)
    rest = w[len(head):]
    return len(rest) >= 3 and rest not in DERIVED_SUFFIXES and \
        rest[1:] not in DERIVED_SUFFIXES


def rule_lines(w, hint, attested=None):
    """Lines (form, lemma, pos, feats) of a word by rule, or [] for a verb.
    `attested(form)` tells whether a corpus has the form; where the rule has
    two candidates (a compound invariable or with a regular plural), an
    attested one is taken."""
    attested = attested or (lambda f: False)
    if hint in ("mpl", "fpl"):
        return [(w, w, "NOUN-M" if hint == "mpl" else "NOUN-F", "p")]
    if hint == "agg" or (not hint and w.endswith(("ato", "ito", "uto"))):
        return [(f, w, "ADJ", "pos+" + t) for f, t in adjective_forms(w)]
    if not hint and w.endswith(("are", "ere", "ire")) and \
            not w.endswith("iere") and not is_verb_compound(w):
        return []           # a verb: its forms cannot be guessed
    gender = hint if hint in ("m", "f") else "m" if hint == "inv" else \
        "f" if hint == "finv" else \
        ("f" if w.endswith(("a",) + FEMININE_ENDINGS) else "m")
    if w in PLURAL_EXCEPTIONS:
        plural = PLURAL_EXCEPTIONS[w]
    elif hint in ("inv", "finv") or w[-1] in ACCENT_BASE or \
            w[-1] not in VOWELS:
        plural = w
    elif not hint and is_verb_compound(w):
        # Invariable (i tostapane), unless a corpus has the regular plural.
        gender = "m"
        regular = noun_plural(w, "m")
        plural = regular if regular != w and attested(regular) else w
    else:
        # Where the pattern of the ending has exceptions, a plural that a
        # corpus has wins over an unattested one.
        plural = noun_plural(w, gender)
        if not attested(plural):
            plural = next((p for p in other_plurals(w, gender)
                           if p != plural and attested(p)), plural)
    pos = "NOUN-F" if gender == "f" else "NOUN-M"
    return [(w, w, pos, "s"), (plural, w, pos, "p")]


# ---------------------------------------------------------------- spellings


def split_stems(form, tag):
    """Extra forms of a verb form for the enclitic split: the -rre
    infinitives also in -re (disporsi: dispor + e), the infinitive and the
    gerund with "glie" (farglielo: farglie + lo)."""
    if tag == "inf+pres" and form.endswith("re"):
        if form.endswith("rre"):
            return [form[:-2] + "e", form[:-2] + "glie"]
        return [form[:-1] + "glie"]
    if tag == "ger+pres" and form.endswith("ndo"):
        return [form + "glie"]
    return []


def accent_variants(form, known):
    """Spellings of a final accent: with an apostrophe (perche'), with the
    other accent on e (perchè), and without accent (perche) when that spells
    no form in `known` and the word has 3 letters or more."""
    last = form[-1:]
    if last not in ACCENT_BASE:
        return []
    base = form[:-1] + ACCENT_BASE[last]
    out = [base + "'"]
    if last in "èé":
        out.append(form[:-1] + ("é" if last == "è" else "è"))
    if len(form) >= 3 and base not in known:
        out.append(base)
    return out


def accent_inside(form):
    """An accent before the last letter (dài, sùbito): an old or emphatic
    spelling that the collation of the forms files cannot place."""
    return any(c in ACCENT_BASE for c in form[:-1])


def repeated_lines(records, headwords, labels, descs):
    """The analysis lines that the records of one form would show more than
    once; records are (key, formcode), headwords key -> (text, level, class),
    labels class -> label, descs (class, code) -> description."""
    seen, repeated = set(), []
    for key, code in records:
        text, level, klass = headwords[key]
        line = "«%s» (%s), %s, %s" % (text, level, labels[klass],
                                      descs.get((klass, code), ""))
        if line in seen:
            repeated.append(line)
        seen.add(line)
    return repeated


# ---------------------------------------------------------------- stage 1


class Tables:
    """The project's own input tables (lexicon/tools/input/)."""

    def __init__(self, folder=INPUT):
        self.classes = {}           # class -> (label, scheme, category)
        for row in read_rows("classes.tsv", 4, folder):
            self.classes[int(row[0])] = (row[1], row[2], int(row[3]))
        self.schemes = defaultdict(dict)      # scheme -> tag -> code
        self.descs = defaultdict(dict)        # scheme -> code -> description
        for scheme, code, desc, tag in read_rows("schemes.tsv", 4, folder):
            self.schemes[scheme][tag] = int(code)
            self.descs[scheme][int(code)] = desc
        self.levels = read_levels(folder)
        self.closed = {r[0]: r for r in read_rows("closed.tsv", 5, folder)}
        self.special = {r[0]: r for r in read_rows("locutions.tsv", 6, folder)}
        self.homographs = {r[0]: r
                           for r in read_rows("homographs.tsv", 4, folder)}
        self.overrides = {r[0]: r for r in read_rows("overrides.tsv", 3, folder)}
        self.abbreviations = read_rows("abbreviations.tsv", 2, folder)
        self.femminili = {r[0]: r[1]
                          for r in read_rows("femminili.tsv", 2, folder)}
        self.enclitics = [r[0] for r in read_rows("enclitics.tsv", 1, folder)]
        self.hosts = [r[0] for r in read_rows("hosts.tsv", 1, folder)]
        self.exclude = set(read_words(os.path.join(folder, "exclude.txt")))
        self.force_f = set(read_words(os.path.join(folder, "fondamentali.txt")))
        domain_dir = os.path.join(folder, "domains")
        self.domains = [read_words(os.path.join(domain_dir, n))
                        for n in sorted(os.listdir(domain_dir))
                        if n.endswith(".txt")]
        self.patches = Patches(read_rows("patches.tsv", 2, folder))

    def label(self, klass):
        return self.classes[klass][0]

    def scheme(self, klass):
        return self.classes[klass][1]

    def code(self, klass, tag):
        return self.schemes[self.scheme(klass)].get(tag)


class Patches:
    """The operations of input/patches.tsv."""

    def __init__(self, rows):
        self.drops, self.dels, self.adds, self.moves = set(), set(), [], {}
        for row in rows:
            op = row[0]
            if op == "drop":
                self.drops.add(row[1])
            elif op == "move" and len(row) == 3:
                self.moves[row[1]] = row[2]
            elif op == "del" and len(row) == 4:
                self.dels.add((row[1], row[2], row[3]))
            elif op == "add" and len(row) == 4:
                pos, _, feats = row[3].partition(":")
                self.adds.append((row[1], row[2], pos, feats))
            else:
                fail("patches.tsv: bad line %r" % "\t".join(row))

    def deleted(self, form, lemma, pos, feats):
        tag = pos + (":" + feats if feats else "")
        return (form, lemma, tag) in self.dels or \
            (form, lemma, "*") in self.dels


def mend_morphit(lines, patches, femminili):
    """The lines (form, lemma, pos, feats) of the morphological lexicon with
    the patches and the generic mends applied."""
    out = []
    for form, lemma, pos, feats in lines:
        if lemma in patches.drops:
            continue
        lemma = patches.moves.get(lemma, lemma)
        if patches.deleted(form, lemma, pos, feats):
            continue
        if pos in SKIP_POS or pos.startswith("PRO-PERS"):
            continue
        # A verb lemma is an infinitive; anything else is a clitic cluster
        # filed as a lemma of its own.
        if pos in VERB_POS and not lemma.endswith("re"):
            continue
        # "eccolo", "eccomi" ... are ecco with a clitic, which the lookup splits.
        if pos == "ADV" and lemma.startswith("ecco") and lemma != "ecco":
            continue
        # The auxiliary "essere" has one gerund and no present participle.
        if lemma == "essere" and feats.startswith("ger") and form != "essendo":
            continue
        out.append((form, lemma, pos, feats))
    out.extend(patches.adds)

    # Feminine person nouns go to their masculine lemma (ragazza: ragazzo).
    masc = {l for _, l, p, _ in out if p == "NOUN-M"}
    # Pronouns and determiners filed under an inflected form of themselves
    # (alcuni, altri) go to the lemma that lists that form.
    infl = defaultdict(set)
    for form, lemma, pos, feats in out:
        if form != lemma and pos_group(pos) in ("DET", "ADJ", "PRO"):
            infl[form].add(lemma)
    mended = []
    for form, lemma, pos, feats in out:
        if lemma in femminili and femminili[lemma] in masc \
                and pos == "NOUN-F":
            lemma = femminili[lemma]
        elif pos_group(pos) in ("DET", "PRO") and lemma in infl \
                and len(infl[lemma]) == 1:
            lemma = next(iter(infl[lemma]))
        mended.append((form, lemma, pos, feats))
    return mended


def read_morphit(path):
    lines = []
    with gzip.open(path, "rt", encoding="utf-8") as f:
        for raw in f:
            cols = raw.rstrip("\n").split("\t")
            if len(cols) != 3:
                continue
            form, lemma, tag = cols
            pos, _, feats = tag.partition(":")
            lines.append((form.lower(), lemma, pos, feats))
    return lines


def read_subtitles(path):
    counts = defaultdict(int)
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and parts[1].isdigit():
                counts[parts[0].lower()] += int(parts[1])
    return dict(counts)


def read_wikipedia(path, nparts=10):
    """Token counts per part of the sentence file, for dispersion."""
    with open(path, encoding="utf-8") as f:
        sentences = [re.sub(r"^\d+\.\s*", "", s) for s in f.read().split("\n")
                     if s.strip()]
    parts = [defaultdict(int) for _ in range(nparts)]
    for i, s in enumerate(sentences):
        part = parts[i * nparts // len(sentences)]
        for tok in TOKEN_RE.findall(s.lower().replace("\u2019", "'")):
            part[tok] += 1
    return parts


class Reference:
    """The reference material: mended lexicon lines and corpus counts."""

    def __init__(self, data, tables):
        self.lines = mend_morphit(
            read_morphit(os.path.join(data, "morph-it", "morph-it_048.gz")),
            tables.patches, tables.femminili)
        self.subs = read_subtitles(os.path.join(data, "frequency",
                                                "it_50k.txt"))
        self.wiki = read_wikipedia(os.path.join(
            data, "corpus", "wikipedia-it-10k-sentences.txt"))

    def attested(self, form):
        return self.subs.get(form, 0) > 0 or any(form in p for p in self.wiki)


def load_tables(folder=INPUT):
    return Tables(folder)


def load_reference(data, tables):
    return Reference(data, tables)


# ---------------------------------------------------------------- stage 2


class Ranks:
    """Lemmas with their lines, groups and levels."""

    def __init__(self):
        self.by_lemma = defaultdict(list)   # lemma -> lines
        self.form_lemmas = defaultdict(set)
        self.levels = {}                    # lemma -> F, U, D
        self.rule_made = {}                 # lemma -> lines made by rule
        self.missing_d = []
        self.subs = {}

    def groups(self, lemma):
        """Group -> usage weight of a lemma's lines."""
        gs = defaultdict(float)
        for form, _, pos, _ in self.by_lemma.get(lemma, ()):
            g = pos_group(pos)
            if g in FORM_GROUPS:
                continue
            gs[g] += self.subs.get(form, 0) / \
                max(1, len(self.form_lemmas[form])) + 1e-6
        return gs


def primary_group(gs):
    return max(gs, key=lambda g: (gs[g], g == "V", g))


def rank_levels(tables, ref):
    """Usage of every lemma and the level of the headwords: F and U by usage,
    D from the domain lists."""
    r = Ranks()
    r.subs = ref.subs
    subs, wiki = ref.subs, ref.wiki
    closed, special = tables.closed, tables.special
    for line in ref.lines:
        if pos_group(line[2]) is not None:
            r.by_lemma[line[1]].append(line)
    by_lemma, form_lemmas = r.by_lemma, r.form_lemmas
    for lemma in sorted(by_lemma):
        if lemma in closed:
            continue
        for form, _, _, _ in by_lemma[lemma]:
            form_lemmas[form].add(lemma)
    # A verb whose own forms (those of no other lemma) are next to unused
    # while it shares its frequent forms with a noun, adjective or adverb is
    # taken for a by-product of that homography (alberare beside albero,
    # accordare beside accordo) and gets no share of the shared forms.
    is_verb_lemma = {lemma: all(pos_group(l[2]) == "V" for l in lines)
                     for lemma, lines in by_lemma.items()}
    for _ in range(2):
        pruned = set()
        for lemma, lines in by_lemma.items():
            if lemma in closed or not is_verb_lemma[lemma]:
                continue
            own = shared = 0.0
            has_own = False
            for form in sorted({l[0] for l in lines}):
                n = subs.get(form, 0)
                ls = form_lemmas[form]
                if lemma not in ls:
                    continue
                if len(ls) == 1:
                    own += n
                    has_own = True
                elif any(not is_verb_lemma.get(o, False) for o in ls):
                    shared += n / len(ls)
            if has_own and shared > 0 and own < 0.12 * (own + shared):
                pruned.add(lemma)
        for form, ls in form_lemmas.items():
            if len(ls) > 1 and ls & pruned and ls - pruned:
                ls -= pruned
    for lemma, row in closed.items():
        for item in row[4].split():
            form_lemmas[item.split(":")[0]].add(lemma)
    for hw, row in special.items():
        for item in row[5].split():
            form_lemmas[item.split(":")[0]].add(hw)

    # Usage: subtitle frequency per million plus written frequency weighted
    # by dispersion over the ten parts of the Wikipedia sentences; a form
    # shared by several lemmas is split evenly among them. Sums run in a
    # sorted order, so that the result does not depend on hash order.
    subs_total = float(sum(subs.values()))
    wiki_total = float(sum(sum(p.values()) for p in wiki))
    lemma_subs = defaultdict(float)
    for form in sorted(subs):
        ls = form_lemmas.get(form)
        if ls:
            for lemma in sorted(ls):
                lemma_subs[lemma] += subs[form] / len(ls)
    lemma_wiki = defaultdict(lambda: [0.0] * len(wiki))
    for i, part in enumerate(wiki):
        for form in sorted(part):
            ls = form_lemmas.get(form)
            if ls:
                for lemma in sorted(ls):
                    lemma_wiki[lemma][i] += part[form] / len(ls)

    def usage(lemma):
        s_pm = lemma_subs.get(lemma, 0.0) * 1e6 / subs_total
        w = lemma_wiki.get(lemma)
        if w:
            w_pm = sum(w) * 1e6 / wiki_total
            disp = sum(1 for x in w if x > 0) / len(w)
        else:
            w_pm, disp = 0.0, 0.0
        return 0.7 * math.log1p(s_pm) + 0.3 * math.log1p(w_pm * disp)

    def eligible(lemma):
        if lemma in tables.exclude or lemma in closed or lemma in special:
            return False
        if not WORD_RE.match(lemma) or len(lemma) < 2 or len(lemma) > 17:
            return False
        if cp1252_len(lemma) is None or lemma_subs.get(lemma, 0) <= 0:
            return False
        return bool(r.groups(lemma))

    target = {lev: t[0] for lev, t in tables.levels.items()}
    candidates = sorted((l for l in by_lemma if eligible(l)),
                        key=lambda l: (-usage(l), l))
    levels = r.levels
    for lemma in closed:
        levels[lemma] = "F"
    # Closed-class words are F or nothing: only those ranked within F and U.
    open_ranked = []
    for lemma in candidates:
        primary = primary_group(r.groups(lemma))
        if primary in CLOSED_GROUPS or lemma in tables.force_f:
            if len(open_ranked) < target["F"] + target["U"] or \
                    lemma in tables.force_f:
                levels[lemma] = "F"
            continue
        open_ranked.append(lemma)
    n_f = sum(1 for v in levels.values() if v == "F")
    quota_f = target["F"] - n_f
    n_u = 0
    f_cut = u_cut = None
    for lemma in open_ranked:
        if quota_f > 0:
            levels[lemma] = "F"
            quota_f -= 1
            f_cut = usage(lemma)
        elif n_u < target["U"]:
            levels[lemma] = "U"
            n_u += 1
            u_cut = usage(lemma)
        else:
            break
    # Special entries take the level of the usage of their forms.
    for hw in sorted(special):
        u = usage(hw)
        levels[hw] = "F" if u >= f_cut else ("U" if u >= u_cut else "D")

    assign_domain_level(tables, ref, r, target["D"])
    return r


def assign_domain_level(tables, ref, r, target_d):
    """D: the project's own domain word lists, taken in turn from each domain
    (first words of each list first) until the level is full. A word that
    the morphological lexicon lacks, or one with a hint, gets its forms by
    rule; the patch list can delete forms made by rule."""
    levels = r.levels
    n_d = sum(1 for v in levels.values() if v == "D") + \
        sum(1 for row in tables.homographs.values() if row[3] == "D")
    seen, seen_d = set(), set()
    depth = max((len(d) for d in tables.domains), default=0)
    for i in range(depth):
        for d in tables.domains:
            if i >= len(d) or n_d >= target_d:
                continue
            w = d[i]
            if w.endswith("rsi"):      # pronominal verbs are filed under -re
                w = w[:-3] + ("re" if not w.endswith("rrsi") else "e")
            if w in seen:
                continue
            seen.add(w)
            if w in levels:
                continue
            w, _, hint = w.partition(":")
            if w in levels or w in seen_d:
                continue
            if w in tables.exclude or not WORD_RE.match(w) or len(w) > 17:
                r.missing_d.append(w)
                continue
            if w not in r.by_lemma or not r.groups(w) or hint:
                lines = [l for l in rule_lines(w, hint, ref.attested)
                         if not tables.patches.deleted(*l)]
                if not lines:
                    r.missing_d.append(w)
                    continue
                r.by_lemma[w] = lines
                r.rule_made[w] = lines
                for f in sorted({l[0] for l in lines}):
                    r.form_lemmas[f].add(w)
            seen_d.add(w)
            levels[w] = "D"
            n_d += 1


# ---------------------------------------------------------------- stage 3


class Headword:
    def __init__(self, text, lemma, level, klass, category="", note="",
                 entry=True):
        self.text = text          # as shown (headword file)
        self.lemma = lemma        # as listed (vocabulary file)
        self.level = level
        self.klass = klass
        self.category = category
        self.note = note
        self.entry = entry        # carries the word's vocabulary entry
        self.forms = []           # (form, category, tag)
        self._tags = set()
        self.key = None

    def add(self, form, category, tag):
        """Adds a form; a form already given with the same tag, which would
        show the same analysis line, is not added again."""
        if (form, tag) not in self._tags:
            self._tags.add((form, tag))
            self.forms.append((form, category, tag))

    def drop_forms(self, keep):
        self.forms = [f for f in self.forms if keep(f)]
        self._tags = {(f, t) for f, _, t in self.forms}


def closed_headwords(tables, levels):
    out = []
    for lemma, row in sorted(tables.closed.items()):
        hw = Headword(lemma, lemma, "F", int(row[1]), row[2], row[3])
        default_cat = tables.classes[hw.klass][2]
        for item in row[4].split():
            bits = item.split(":")
            cat = int(bits[2]) if len(bits) > 2 else default_cat
            hw.add(bits[0], cat, bits[1])
        out.append(hw)
    for text, row in sorted(tables.special.items()):
        hw = Headword(text, row[1], levels[text], int(row[2]), row[3], row[4])
        for item in row[5].split():
            f, tag = item.split(":")
            hw.add(f, tables.classes[hw.klass][2], tag)
        out.append(hw)
    return out


def usable_form(form):
    return bool(FORM_RE.match(form)) and cp1252_len(form) is not None \
        and cp1252_len(form) <= 30 and not accent_inside(form)


def verb_headword(tables, lemma, level, lines, category, split):
    """The verb headword of a lemma; a verb that is not also a headword of
    another class keeps its plural noun forms (doveri) and truncations."""
    hw = Headword(lemma, lemma, level, GROUP_CLASS["V"], category)
    for form, _, pos, feats in sorted(lines):
        g = pos_group(pos)
        tag = form_tag(pos, feats)
        if tag is None or (g != "V" and split):
            continue
        if g != "V":
            if pos == "NOUN-M" and feats == "p":
                tag = "noun+p"
            elif g == "TRONC":
                tag = "tronc"
            else:
                continue
        if tables.code(hw.klass, tag) is None or not usable_form(form):
            continue
        hw.add(form, CAT_VERB if g == "V" else CAT_NOUN, tag)
    return hw


def class_headwords(tables, lemma, level, lines, gs, primary, category,
                    note=""):
    """The headwords of a lemma that is no verb: one per family of its
    groups (noun, adjective, adverb, ...), each with its own class, so that
    a form used in two classes shows one line of each. The primary family
    comes first and carries the vocabulary entry; truncated and elided forms
    go with it."""
    fams = defaultdict(list)
    for line in lines:
        g = pos_group(line[2])
        if g == "V":
            continue
        fams[family(primary) if g in FORM_GROUPS else family(g)].append(line)
    weight = defaultdict(float)
    for g, w in gs.items():
        weight[family(g)] += w
    order = sorted(fams, key=lambda f: (f != family(primary), -weight[f], f))
    out = []
    for fam in order:
        flines = fams[fam]
        fgroups = {pos_group(l[2]) for l in flines} - set(FORM_GROUPS)
        lead = primary if fam == family(primary) else \
            max(fgroups, key=lambda g: (gs.get(g, 0.0), g))
        if fam == "N":
            klass = noun_class(
                any(l[2] == "NOUN-M" and l[3] == "s" for l in flines),
                any(l[2] == "NOUN-F" and l[3] == "s" for l in flines), lead)
        else:
            klass = GROUP_CLASS[lead]
        hw = Headword(lemma, lemma, level, klass, category,
                      note if not out else "", entry=not out)
        # The commoner group of a family gives the category of a form.
        ranked = sorted(flines, key=lambda l: (
            -gs.get(pos_group(l[2]), 0.0), l[0], l[2], l[3]))
        for form, _, pos, feats in ranked:
            tag = form_tag(pos, feats)
            if tag is None or tables.code(klass, tag) is None:
                continue
            if not usable_form(form):
                continue
            hw.add(form, GROUP_CATEGORY.get(pos_group(pos),
                                            tables.classes[klass][2]), tag)
        hw.forms.sort(key=lambda f: (f[0], f[2]))
        if hw.forms:
            out.append(hw)
    if out and not out[0].entry:
        out[0].entry = True
    return out


def lemma_headwords(tables, ranks, lemma):
    """The headwords of an open-class lemma: a verb that is also a common
    noun or adjective (militare, piacere, alimentare) is a verb headword and
    headwords of the other classes, each with its vocabulary entry."""
    lines = ranks.by_lemma[lemma]
    level = ranks.levels[lemma]
    gs = ranks.groups(lemma)
    primary = primary_group(gs)
    total = sum(gs.values())
    verb_share = gs.get("V", 0.0) / total
    split = 0.15 <= verb_share <= 0.85
    transitive = any(pos_group(l[2]) == "V" and
                     l[3].split("+")[-1] in ACCUSATIVE for l in lines)
    if split:
        other = max((g for g in gs if g != "V"), key=lambda g: (gs[g], g))
        kinds = ["V", other] if primary == "V" else [primary, "V"]
    else:
        kinds = [primary]
    out = []
    for kind in kinds:
        # The gender of a noun is that of its singular (uovo, uova: s.m.).
        masc_sg = any(l[2] == "NOUN-M" and l[3] == "s" for l in lines)
        fem_sg = any(l[2] == "NOUN-F" and l[3] == "s" for l in lines)
        lead = kind
        if kind in ("NM", "NF") and masc_sg != fem_sg:
            lead = "NM" if masc_sg else "NF"
        weights = {g: w for g, w in gs.items() if (g == "V") == (kind == "V")} \
            if split else dict(gs)
        category = category_labels(weights, lead, transitive)
        if lemma in tables.overrides and not split:
            # A class and category given by hand: the class leads the
            # headwords of the other classes, and no verb forms are kept.
            row = tables.overrides[lemma]
            klass = int(row[1])
            lead = min(g for g, c in GROUP_CLASS.items() if c == klass)
            hws = class_headwords(tables, lemma, level, lines, gs, lead,
                                  row[2], row[3] if len(row) > 3 else "")
        elif kind == "V":
            hws = [verb_headword(tables, lemma, level, lines, category, split)]
        else:
            hws = class_headwords(tables, lemma, level, lines, gs, lead,
                                  category)
        hws = [h for h in hws if h.forms]
        if hws and not any(h.entry for h in hws):
            hws[0].entry = True
        # Nouns that take a feminine plural (braccia, uova) say so.
        for hw in hws:
            if hw.klass == 2 and hw.entry and not hw.note:
                fem_pl = sorted(f for f, c, t in hw.forms if t == "f+p")
                note = "pl. " + ", ".join(fem_pl)
                if fem_pl and len(note) <= 22:
                    hw.note = note
        out.extend(hws)
    return out


def homograph_headwords(tables, headwords):
    """The second senses of input/homographs.tsv: entries of their own level
    and note, with the forms of the first sense's headwords."""
    out = []
    for lemma, row in sorted(tables.homographs.items()):
        first = [h for h in headwords if h.text == lemma and
                 tables.scheme(h.klass) != "v"]
        if not first:
            continue
        for h in first:
            if h.entry:
                h.note = row[1]
        for i, h in enumerate(first):
            hw = Headword(lemma, lemma, row[3], h.klass, h.category,
                          row[2], entry=h.entry)
            for f in h.forms:
                hw.add(*f)
            out.append(hw)
    return out


def add_split_stems(tables, headwords):
    """Stems for the enclitic split (see split_stems), described as the
    infinitive or the gerund."""
    for hw in headwords:
        if tables.scheme(hw.klass) != "v":
            continue
        for f, cat, tag in list(hw.forms):
            if cat == CAT_VERB:
                for stem in split_stems(f, tag):
                    hw.add(stem, CAT_VERB, tag)


def abbreviation_target(tables, candidates):
    """The headword an abbreviation goes to: a noun first, else the one with
    the vocabulary entry, of the nominal scheme."""
    nominal = [h for h in candidates if tables.scheme(h.klass) == "n"]
    nouns = [h for h in nominal if h.klass in (2, 3, 4)]
    return (nouns or [h for h in nominal if h.entry] or nominal or [None])[0]


def add_abbreviations(tables, headwords):
    """Abbreviations with their full stop: of a noun or adjective as "abbr.",
    of a verb (v. for vedi) as the form it stands for, given after a colon
    (vedere:impr+pres+2+s)."""
    by_text = defaultdict(list)
    for hw in headwords:
        by_text[hw.text].append(hw)
    for form, target in tables.abbreviations:
        target, _, tag = target.partition(":")
        if tag:
            verbs = [h for h in by_text.get(target, [])
                     if tables.scheme(h.klass) == "v"]
            if not verbs or tables.code(verbs[0].klass, tag) is None:
                fail("abbreviations.tsv: %s: no verb %r with the form %s"
                     % (form, target, tag))
            verbs[0].add(form, CAT_ABBR, tag)
            continue
        hw = abbreviation_target(tables, by_text.get(target, []))
        if hw is None:
            print("genlex: warning: abbreviations.tsv: %s: no headword %r"
                  % (form, target), file=sys.stderr)
        else:
            hw.add(form, CAT_ABBR, "abbr")


def add_accent_variants(headwords):
    known = {f for hw in headwords for f, _, _ in hw.forms}
    for hw in headwords:
        for f, cat, tag in list(hw.forms):
            for v in accent_variants(f, known):
                hw.add(v, cat, tag)


def drop_dotted_beside_elided(headwords):
    """An abbreviation whose letters before its first full stop are an elided
    form with its apostrophe (giu. beside giu', c.so beside c') is equal to
    it under the collation of the forms files, which cannot then find both:
    the abbreviation goes."""
    final_forms = {f for hw in headwords for f, _, _ in hw.forms}
    for hw in headwords:
        hw.drop_forms(lambda x: "." not in x[0] or
                      x[0][:x[0].index(".")] + "'" not in final_forms)


def build_headwords(tables, ranks):
    """Every headword with its forms."""
    headwords = closed_headwords(tables, ranks.levels)
    for lemma in sorted(l for l in ranks.levels if l not in tables.closed
                        and l not in tables.special):
        headwords.extend(lemma_headwords(tables, ranks, lemma))
    headwords.extend(homograph_headwords(tables, headwords))
    add_split_stems(tables, headwords)
    add_abbreviations(tables, headwords)
    add_accent_variants(headwords)
    drop_dotted_beside_elided(headwords)
    headwords.sort(key=lambda h: (h.text, h.note, h.level, not h.entry,
                                  h.klass))
    for i, hw in enumerate(headwords, 1):
        hw.key = i
    return headwords


# ---------------------------------------------------------------- stage 4


def check_headwords(tables, headwords):
    """Stops on a field too long for its data file or a form whose records
    would show one analysis line twice; returns the entries per level."""
    for hw in headwords:
        if cp1252_len(hw.text) is None or cp1252_len(hw.text) > 23:
            fail("headword too long or not cp1252: %r" % hw.text)
        if len(hw.lemma) > 17 or len(hw.category) > 11 or len(hw.note) > 22:
            fail("vocabulary field too long: %r %r %r"
                 % (hw.lemma, hw.category, hw.note))
    records = defaultdict(list)
    for hw in headwords:
        for f, _, tag in hw.forms:
            records[f].append((hw.key, tables.code(hw.klass, tag)))
    keys = {hw.key: (hw.text, hw.level, hw.klass) for hw in headwords}
    labels = {c: tables.label(c) for c in tables.classes}
    descs = {(c, code): d for c in tables.classes
             for code, d in tables.descs[tables.scheme(c)].items()}
    for f in sorted(records):
        rep = repeated_lines(records[f], keys, labels, descs)
        if rep:
            fail("form %r would show the line %s twice" % (f, rep[0]))
    counts = defaultdict(int)
    for hw in headwords:
        if hw.entry:
            counts[hw.level] += 1
    for lev, (_, lo, hi) in sorted(tables.levels.items()):
        if not lo <= counts[lev] <= hi:
            print("genlex: warning: %d entries of level %s (want %d-%d)"
                  % (counts[lev], lev, lo, hi), file=sys.stderr)
    return counts


def table_rows(tables, headwords):
    """name -> (header, rows) of every output table."""
    classes = tables.classes
    rows = {}
    rows["classes.tsv"] = ("class\tlabel",
                           [(c, classes[c][0]) for c in sorted(classes)])
    rows["formdescs.tsv"] = ("class\tcode\tdescription", [
        (c, code, tables.descs[classes[c][1]][code]) for c in sorted(classes)
        for code in sorted(tables.descs[classes[c][1]])])
    rows["headwords.tsv"] = ("key\theadword\tlevel\tclass", [
        (h.key, h.text, h.level, h.klass) for h in headwords])
    # Records of one form stand D, U, F: the text analysis takes the level of
    # the last headword the lookup emits, so a word gets the most basic level
    # of the headwords it can belong to.
    form_rows = []
    for h in headwords:
        for f, cat, tag in h.forms:
            form_rows.append((f, h.key, cat, tables.code(h.klass, tag),
                              h.level))
    form_rows.sort(key=lambda r: (r[0], LEVEL_RANK[r[4]], r[1], r[3], r[2]))
    rows["forms.tsv"] = ("form\tkey\tcategory\tformcode",
                         [r[:4] for r in form_rows])
    rows["vocabulary.tsv"] = ("level\tlemma\tcategory\tnote", sorted(
        ((h.level, h.lemma, h.category, h.note) for h in headwords if h.entry),
        key=lambda r: (r[1], r[3], r[0], r[2])))
    rows["enclitics.tsv"] = ("suffix", [(s,) for s in tables.enclitics])
    rows["hosts.tsv"] = ("formcode", [(h,) for h in tables.hosts])
    vocabola = []
    for letter in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        first = next((h.text for h in headwords
                      if h.text[:1].upper() == letter), "")
        vocabola.append((letter, first))
    rows["vocabola.tsv"] = ("letter\ttext", vocabola)
    return rows


def write_tables(out, rows):
    os.makedirs(out, exist_ok=True)
    for name in sorted(rows):
        header, table = rows[name]
        with open(os.path.join(out, name), "w", encoding="utf-8",
                  newline="\n") as f:
            f.write("# " + header + "\n")
            f.write("# Generated by lexicon/tools/genlex.py; do not edit.\n")
            for r in table:
                f.write("\t".join(str(x) for x in r) + "\n")


def forms_per_file(form_rows):
    per_file = [0, 0, 0, 0]
    for r in form_rows:
        n = cp1252_len(r[0])
        per_file[0 if n <= 7 else 1 if n <= 10 else 2 if n <= 14 else 3] += 1
    return per_file


def report_rule_forms(ref, ranks):
    """Forms made by rule that no corpus attests (GENLEX_VERBOSE lists
    them): the ones to review and mend in the patch list."""
    unattested = sorted({f for lines in ranks.rule_made.values()
                         for f, _, _, _ in lines if not ref.attested(f)})
    return unattested


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--data", default=os.path.normpath(
        os.path.join(HERE, "..", "..", "..", "shared", "data")))
    ap.add_argument("--out", default=os.path.normpath(
        os.path.join(HERE, "..", "italiano")))
    args = ap.parse_args()

    check_manifest(args.data)
    tables = load_tables()
    ref = load_reference(args.data, tables)
    ranks = rank_levels(tables, ref)
    headwords = build_headwords(tables, ranks)
    counts = check_headwords(tables, headwords)
    rows = table_rows(tables, headwords)
    per_file = forms_per_file(rows["forms.tsv"][1])
    if max(per_file) > 65535:
        fail("a forms file would exceed 65,535 records")
    write_tables(args.out, rows)

    unattested = report_rule_forms(ref, ranks)
    print("entries: F %d, U %d, D %d (%d headwords); forms: %d (1-7: %d, "
          "8-10: %d, 11-14: %d, 15-30: %d); D words not usable: %d; "
          "words by rule: %d, forms by rule no corpus attests: %d"
          % (counts["F"], counts["U"], counts["D"], len(headwords),
             len(rows["forms.tsv"][1]), per_file[0], per_file[1],
             per_file[2], per_file[3], len(ranks.missing_d),
             len(ranks.rule_made), len(unattested)), file=sys.stderr)
    if os.environ.get("GENLEX_VERBOSE"):
        print("not usable: " + " ".join(ranks.missing_d), file=sys.stderr)
        for w in sorted(ranks.rule_made):
            print("by rule: %s: %s" % (w, " ".join(
                "%s:%s%s" % (f, p, "" if ref.attested(f) else "?")
                for f, _, p, _ in [(l[0], l[1], l[3], l[2])
                                   for l in ranks.rule_made[w]])),
                file=sys.stderr)


if __name__ == "__main__":
    main()
