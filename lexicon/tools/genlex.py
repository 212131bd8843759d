#!/usr/bin/env python3
"""Regenerate the shipped Italian lexicon (lexicon/italiano/*.tsv).

Reads the reference material (morphological lexicon, subtitle frequencies,
Wikipedia sentences) and the project's own tables in lexicon/tools/input/,
and writes the source tables that the lexicon compiler reads. The output
depends on nothing but those inputs: every table is sorted, no date or
path is written, and no iteration order of a hash table reaches the output.

Usage: genlex.py [--data DIR] [--out DIR]
"""

import argparse
import gzip
import math
import os
import re
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
INPUT = os.path.join(HERE, "input")

TARGET_F = 2000
TARGET_U = 2750
TARGET_D = 2300
RANGES = {"F": (1950, 2050), "U": (2700, 2800), "D": (2250, 2350)}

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

# Category codes of the forms (lexicon/README.md lists them).
CAT_NOUN, CAT_ADJ, CAT_ADV, CAT_PRON, CAT_ART, CAT_PREP = 1, 2, 3, 4, 5, 6
CAT_ECCO, CAT_CONJ, CAT_INTER, CAT_NUM, CAT_DET = 7, 8, 9, 10, 11
CAT_LOCUZ, CAT_SUFF, CAT_ABBR, CAT_VERB, CAT_WH = 12, 13, 14, 15, 16

ACCENT_BASE = {"à": "a", "è": "e", "é": "e", "ì": "i", "í": "i",
               "ò": "o", "ó": "o", "ù": "u", "ú": "u"}


def fail(msg):
    sys.exit("genlex: " + msg)


def read_rows(name, ncols=None):
    """Rows of a TAB-separated input table, comments and blank lines skipped."""
    path = os.path.join(INPUT, name)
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
               "CON": 8, "PRO": 9, "NUM": 11, "INT": 12, "DET": 15, "WH": 6}
CLOSED_GROUPS = {"CON", "PRE", "DET", "PRO", "WH", "NUM"}


# ---------------------------------------------------------------- sources


def load_morphit(data):
    """Lines (form, lemma, pos, feats) of the morphological lexicon, mended by
    input/patches.tsv and the generic rules below."""
    path = os.path.join(data, "morph-it", "morph-it_048.gz")
    lines = []
    with gzip.open(path, "rt", encoding="utf-8") as f:
        for raw in f:
            cols = raw.rstrip("\n").split("\t")
            if len(cols) != 3:
                continue
            form, lemma, tag = cols
            pos, _, feats = tag.partition(":")
            lines.append((form.lower(), lemma, pos, feats))

    drops, dels, adds, moves = set(), set(), [], {}
    for row in read_rows("patches.tsv", 2):
        op = row[0]
        if op == "drop":
            drops.add(row[1])
        elif op == "move" and len(row) == 3:
            moves[row[1]] = row[2]
        elif op == "del" and len(row) == 4:
            dels.add((row[1], row[2], row[3]))
        elif op == "add" and len(row) == 4:
            pos, _, feats = row[3].partition(":")
            adds.append((row[1], row[2], pos, feats))
        else:
            fail("patches.tsv: bad line %r" % "\t".join(row))

    out = []
    for form, lemma, pos, feats in lines:
        if lemma in drops:
            continue
        lemma = moves.get(lemma, lemma)
        tag = pos + (":" + feats if feats else "")
        if (form, lemma, tag) in dels or (form, lemma, "*") in dels:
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
    out.extend(adds)

    # Feminine person nouns go to their masculine lemma (ragazza: ragazzo).
    fold = {row[0]: row[1] for row in read_rows("femminili.tsv", 2)}
    masc = {l for _, l, p, _ in out if p == "NOUN-M"}
    # Pronouns and determiners filed under an inflected form of themselves
    # (alcuni, altri) go to the lemma that lists that form.
    infl = {}
    for form, lemma, pos, feats in out:
        if form != lemma and pos_group(pos) in ("DET", "ADJ", "PRO"):
            infl.setdefault(form, set()).add(lemma)
    mended = []
    for form, lemma, pos, feats in out:
        if lemma in fold and fold[lemma] in masc and pos == "NOUN-F":
            lemma = fold[lemma]
        elif pos_group(pos) in ("DET", "PRO") and lemma in infl \
                and len(infl[lemma]) == 1:
            lemma = next(iter(infl[lemma]))
        mended.append((form, lemma, pos, feats))
    return mended


def load_subtitles(data):
    counts = {}
    with open(os.path.join(data, "frequency", "it_50k.txt"),
              encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and parts[1].isdigit():
                form = parts[0].lower()
                counts[form] = counts.get(form, 0) + int(parts[1])
    return counts


def load_wikipedia(data, nparts=10):
    """Token counts per part of the sentence file, for dispersion."""
    with open(os.path.join(data, "corpus", "wikipedia-it-10k-sentences.txt"),
              encoding="utf-8") as f:
        sentences = [re.sub(r"^\d+\.\s*", "", s) for s in f.read().split("\n")
                     if s.strip()]
    parts = [defaultdict(int) for _ in range(nparts)]
    for i, s in enumerate(sentences):
        part = parts[i * nparts // len(sentences)]
        for tok in TOKEN_RE.findall(s.lower().replace("\u2019", "'")):
            part[tok] += 1
    return parts


# Forms by rule for everyday words that the morphological lexicon lacks.
# hint: "m" or "f" (gender of a noun), "inv" (invariable masculine noun),
# "agg" (adjective in -o), "mpl" or "fpl" (a noun used in the plural only);
# a word in -re without a hint is a verb and is left out; without a hint the ending decides: -a feminine,
# -o masculine, -ato/-ito/-uto an adjective, a compound of a verb stem
# (tostapane, apribottiglie) or a word ending in a consonant or an accented
# vowel invariable, -e masculine.
COMPOUND_HEADS = ("apri", "asciuga", "aspira", "attacca", "appendi", "cava",
                  "copri", "lava", "macina", "passa", "porta", "posa",
                  "scola", "spazza", "stuzzica", "trita", "tosta", "sotto",
                  "para", "salva", "schiaccia", "tagli", "accendi", "scalda",
                  "affetta", "batti", "calza", "carica", "ferma", "monta",
                  "pela", "pesa", "tempera", "dopo", "centro", "capo",
                  "bagno", "tosa", "cola", "micro", "spremi", "schiuma")


def noun_plural(w, gender):
    if w.endswith(("ca", "ga")):
        return w[:-1] + "he"
    if w.endswith(("cia", "gia")):
        return w[:-2] + ("ie" if w[-4] in "aeiou" else "e")
    if w.endswith(("co", "go")):
        return w[:-1] + "hi"
    if w.endswith("io"):
        return w[:-1]
    if w.endswith("a"):
        return w[:-1] + ("e" if gender == "f" else "i")
    if w.endswith(("o", "e")):
        return w[:-1] + "i"
    return w


def regular_lines(w, hint):
    if hint in ("mpl", "fpl"):
        return [(w, w, "NOUN-M" if hint == "mpl" else "NOUN-F", "p")]
    if w[-1] in ACCENT_BASE or w[-1] not in "aeiou" or hint == "inv" or \
            (not hint and w.startswith(COMPOUND_HEADS) and len(w) > 8):
        return [(w, w, "NOUN-M", "s"), (w, w, "NOUN-M", "p")]
    if not hint and w.endswith(("are", "ere", "ire")) and \
            not w.endswith("iere"):
        return []           # a verb: its forms cannot be guessed
    if hint == "agg" or (not hint and w.endswith(("ato", "ito", "uto"))):
        stem = w[:-1]
        pl_m = noun_plural(w, "m")
        pl_f = noun_plural(stem + "a", "f")
        return [(w, w, "ADJ", "pos+m+s"), (stem + "a", w, "ADJ", "pos+f+s"),
                (pl_m, w, "ADJ", "pos+m+p"), (pl_f, w, "ADJ", "pos+f+p")]
    gender = hint if hint in ("m", "f") else ("f" if w.endswith("a") else "m")
    pos = "NOUN-F" if gender == "f" else "NOUN-M"
    return [(w, w, pos, "s"), (noun_plural(w, gender), w, pos, "p")]


# ---------------------------------------------------------------- model


class Headword:
    def __init__(self, text, lemma):
        self.text = text          # as shown (headword file)
        self.lemma = lemma        # as listed (vocabulary file)
        self.level = None
        self.klass = None
        self.category = ""
        self.note = ""
        self.forms = []           # (form, category, tag)
        self.key = None

    def add(self, form, category, tag):
        item = (form, category, tag)
        if item not in self.forms:
            self.forms.append(item)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--data", default=os.path.normpath(
        os.path.join(HERE, "..", "..", "..", "shared", "data")))
    ap.add_argument("--out", default=os.path.normpath(
        os.path.join(HERE, "..", "italiano")))
    args = ap.parse_args()

    classes = {}
    for row in read_rows("classes.tsv", 4):
        classes[int(row[0])] = (row[1], row[2], int(row[3]))
    schemes = defaultdict(dict)       # scheme -> tag -> code
    descs = defaultdict(dict)         # scheme -> code -> description
    for scheme, code, desc, tag in read_rows("schemes.tsv", 4):
        schemes[scheme][tag] = int(code)
        descs[scheme][int(code)] = desc

    mlines = load_morphit(args.data)
    subs = load_subtitles(args.data)
    wiki = load_wikipedia(args.data)

    # Lemma -> groups and lines; form -> lemmas (for frequency shares).
    by_lemma = defaultdict(list)
    for line in mlines:
        if pos_group(line[2]) is not None:
            by_lemma[line[1]].append(line)
    closed = {}
    for row in read_rows("closed.tsv", 5):
        closed[row[0]] = row
    special = {row[0]: row for row in read_rows("locutions.tsv", 6)}

    form_lemmas = defaultdict(set)
    for lemma, lines in by_lemma.items():
        if lemma in closed:
            continue
        for form, _, _, _ in lines:
            form_lemmas[form].add(lemma)
    # A verb whose own forms (those of no other lemma) are next to unused
    # while it shares its frequent forms with a noun, adjective or adverb is
    # taken for a by-product of that homography (alberare beside albero,
    # accordare beside accordo) and gets no share of the shared forms.
    is_verb_lemma = defaultdict(bool)
    for lemma, lines in by_lemma.items():
        is_verb_lemma[lemma] = all(pos_group(l[2]) == "V" for l in lines)
    for _ in range(2):
        pruned = set()
        for lemma, lines in by_lemma.items():
            if lemma in closed or \
                    any(pos_group(l[2]) != "V" for l in lines):
                continue
            own = shared = 0.0
            has_own = False
            for form in {l[0] for l in lines}:
                n = subs.get(form, 0)
                ls = form_lemmas[form]
                if lemma not in ls:
                    continue
                if len(ls) == 1:
                    own += n
                    has_own = True
                elif any(not is_verb_lemma[o] for o in ls):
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
    # shared by several lemmas is split evenly among them.
    subs_total = float(sum(subs.values()))
    wiki_total = float(sum(sum(p.values()) for p in wiki))
    lemma_subs = defaultdict(float)
    for form, n in subs.items():
        ls = form_lemmas.get(form)
        if ls:
            for lemma in ls:
                lemma_subs[lemma] += n / len(ls)
    lemma_wiki = defaultdict(lambda: [0.0] * len(wiki))
    for i, part in enumerate(wiki):
        for form, n in part.items():
            ls = form_lemmas.get(form)
            if ls:
                for lemma in ls:
                    lemma_wiki[lemma][i] += n / len(ls)

    def usage(lemma):
        s_pm = lemma_subs.get(lemma, 0.0) * 1e6 / subs_total
        w = lemma_wiki.get(lemma)
        if w:
            w_pm = sum(w) * 1e6 / wiki_total
            disp = sum(1 for x in w if x > 0) / len(w)
        else:
            w_pm, disp = 0.0, 0.0
        return 0.7 * math.log1p(s_pm) + 0.3 * math.log1p(w_pm * disp)

    exclude = set(read_words(os.path.join(INPUT, "exclude.txt")))
    force_f = set(read_words(os.path.join(INPUT, "fondamentali.txt")))

    def groups_of(lemma):
        gs = defaultdict(float)
        for form, _, pos, _ in by_lemma.get(lemma, ()):
            g = pos_group(pos)
            if g in ("EL", "TRONC", "INV"):
                continue
            gs[g] += subs.get(form, 0) / max(1, len(form_lemmas[form])) + 1e-6
        return gs

    def eligible(lemma):
        if lemma in exclude or lemma in closed or lemma in special:
            return False
        if not WORD_RE.match(lemma) or len(lemma) < 2 or len(lemma) > 17:
            return False
        if cp1252_len(lemma) is None or lemma_subs.get(lemma, 0) <= 0:
            return False
        return bool(groups_of(lemma))

    candidates = sorted((l for l in by_lemma if eligible(l)),
                        key=lambda l: (-usage(l), l))
    # Closed-class words are F or nothing: only those ranked within F and U.
    ranked = []
    for i, lemma in enumerate(candidates):
        gs = groups_of(lemma)
        primary = max(gs, key=lambda g: (gs[g], g == "V", g))
        ranked.append((lemma, primary))

    levels = {}
    for lemma in closed:
        levels[lemma] = "F"
    n_f = len(levels)
    open_ranked = []
    for lemma, primary in ranked:
        if primary in CLOSED_GROUPS or lemma in force_f:
            if len(open_ranked) < TARGET_F + TARGET_U or lemma in force_f:
                levels[lemma] = "F"
            continue
        open_ranked.append(lemma)
    n_f = sum(1 for v in levels.values() if v == "F")
    # Special entries and the second senses of homographs are headwords too.
    homographs = {row[0]: row for row in read_rows("homographs.tsv", 4)}
    special_usage = {hw: usage(hw) for hw in special}
    pos = 0
    quota_f = TARGET_F - n_f
    f_cut = u_cut = None
    for lemma in open_ranked:
        if quota_f > 0:
            levels[lemma] = "F"
            quota_f -= 1
            f_cut = usage(lemma)
        elif sum(1 for v in levels.values() if v == "U") < TARGET_U:
            levels[lemma] = "U"
            u_cut = usage(lemma)
        else:
            break
    for hw in sorted(special):
        u = special_usage[hw]
        levels[hw] = "F" if u >= f_cut else ("U" if u >= u_cut else "D")

    # D: the project's own domain word lists, taken in turn from each domain
    # (first words of each list first) until the level is full.
    domain_dir = os.path.join(INPUT, "domains")
    domains = [read_words(os.path.join(domain_dir, n))
               for n in sorted(os.listdir(domain_dir)) if n.endswith(".txt")]
    n_d = sum(1 for v in levels.values() if v == "D") + \
        sum(1 for r in homographs.values() if r[3] == "D")
    missing_d = []
    seen = set()
    seen_d = set()
    depth = max((len(d) for d in domains), default=0)
    for i in range(depth):
        for d in domains:
            if i >= len(d) or n_d >= TARGET_D:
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
            if w in exclude or not WORD_RE.match(w) or len(w) > 17:
                missing_d.append(w)
                continue
            if w not in by_lemma or not groups_of(w) or hint:
                lines = regular_lines(w, hint)
                if not lines:
                    missing_d.append(w)
                    continue
                by_lemma[w] = lines
                for f in {l[0] for l in lines}:
                    form_lemmas[f].add(w)
            seen_d.add(w)
            levels[w] = "D"
            n_d += 1

    # ------------------------------------------------------------ headwords
    headwords = []

    def scheme_code(klass, tag):
        scheme = classes[klass][1]
        return schemes[scheme].get(tag)

    for lemma, row in sorted(closed.items()):
        hw = Headword(lemma, lemma)
        hw.level = "F"
        hw.klass = int(row[1])
        hw.category = row[2]
        hw.note = row[3]
        default_cat = classes[hw.klass][2]
        for item in row[4].split():
            bits = item.split(":")
            cat = int(bits[2]) if len(bits) > 2 else default_cat
            hw.add(bits[0], cat, bits[1])
        headwords.append(hw)

    for text, row in sorted(special.items()):
        hw = Headword(text, row[1])
        hw.level = levels[text]
        hw.klass = int(row[2])
        hw.category = row[3]
        hw.note = row[4]
        for item in row[5].split():
            f, tag = item.split(":")
            hw.add(f, classes[hw.klass][2], tag)
        headwords.append(hw)

    overrides = {row[0]: row for row in read_rows("overrides.tsv", 3)}
    def build_headword(lemma, gs, primary, kinds):
        hw = Headword(lemma, lemma)
        hw.level = levels[lemma]
        fem_sg = any(l[2] == "NOUN-F" and l[3] == "s" for l in by_lemma[lemma])
        masc_sg = any(l[2] == "NOUN-M" and l[3] == "s" for l in by_lemma[lemma])
        # The gender of a noun is that of its singular (uovo, uova: s.m.).
        if primary in ("NM", "NF") and masc_sg != fem_sg:
            primary = "NM" if masc_sg else "NF"
        if fem_sg and masc_sg and primary in ("NM", "NF"):
            hw.klass = 4
        else:
            hw.klass = GROUP_CLASS[primary]
        if len(kinds) > 1:
            groups = [g for g in gs if (g == "V") == (primary == "V")]
        else:
            groups = list(gs)
        order = sorted(groups, key=lambda g: (g != primary, -gs[g], g))
        labels = []
        for g in order:
            lab = GROUP_LABEL[g]
            if lab not in labels and len(", ".join(labels + [lab])) <= 11:
                labels.append(lab)
        # A verb attested with an accusative clitic (vederlo, prendila) is
        # transitive: "v.t."; other verbs stay "v.", transitivity unknown.
        if "v." in labels and any(
                pos_group(l[2]) == "V" and l[3].split("+")[-1] in ACCUSATIVE
                for l in by_lemma[lemma]):
            labels[labels.index("v.")] = "v.t."
            while len(", ".join(labels)) > 11:
                labels.pop()
        hw.category = ", ".join(labels)
        if lemma in overrides and len(kinds) == 1:
            row = overrides[lemma]
            hw.klass = int(row[1])
            hw.category = row[2]
            if len(row) > 3:
                hw.note = row[3]
        is_verb = classes[hw.klass][1] == "v"
        for form, _, pos, feats in sorted(by_lemma[lemma]):
            g = pos_group(pos)
            tag = form_tag(pos, feats)
            if tag is None:
                continue
            if is_verb:
                if g != "V" and len(kinds) > 1:
                    continue
                if g != "V":
                    if pos == "NOUN-M" and feats == "p":
                        tag = "noun+p"
                    elif g in ("EL", "TRONC", "INV"):
                        tag = "tronc" if g == "TRONC" else None
                    else:
                        continue
                cat = CAT_VERB if g == "V" else CAT_NOUN
            else:
                if g == "V":
                    continue
                cat = GROUP_CATEGORY.get(g, classes[hw.klass][2])
            code = scheme_code(hw.klass, tag) if tag else None
            if code is None:
                continue
            if not FORM_RE.match(form) or cp1252_len(form) is None \
                    or cp1252_len(form) > 30:
                continue
            # An accent before the last letter (dài, sùbito) is an old or
            # emphatic spelling; the collation of the forms files cannot
            # place such forms among the plain ones, so they are left out.
            if any(c in ACCENT_BASE for c in form[:-1]):
                continue
            hw.add(form, cat, tag)
        # Nouns that take a feminine plural (braccia, uova) say so.
        if hw.klass == 2 and not hw.note:
            fem_pl = sorted(f for f, c, t in hw.forms if t == "f+p")
            if fem_pl:
                note = "pl. " + ", ".join(fem_pl)
                if len(note) <= 22:
                    hw.note = note
        return hw

    for lemma in sorted(l for l in levels if l not in closed
                        and l not in special):
        gs = groups_of(lemma)
        primary = max(gs, key=lambda g: (gs[g], g == "V", g))
        # A verb that is also a common adjective or noun (militare, piacere,
        # alimentare) is two headwords, one of each class.
        total = sum(gs.values())
        verb_share = gs.get("V", 0.0) / total
        kinds = [primary]
        if 0.15 <= verb_share <= 0.85:
            other = max((g for g in gs if g != "V"), key=lambda g: (gs[g], g))
            kinds = ["V", other] if primary == "V" else [primary, "V"]
        for kind in kinds:
            hw = build_headword(lemma, gs, kind, kinds)
            if hw.forms:
                headwords.append(hw)

    for lemma, row in sorted(homographs.items()):
        first = [h for h in headwords if h.text == lemma]
        if not first:
            continue
        first[0].note = row[1]
        hw = Headword(lemma, lemma)
        hw.level = row[3]
        hw.klass = first[0].klass
        hw.category = first[0].category
        hw.note = row[2]
        hw.forms = [f for f in first[0].forms
                    if classes[hw.klass][1] != "v" or f[1] == CAT_VERB]
        headwords.append(hw)

    # Stems for the enclitic split. The lookup completes a stem that ends in
    # a consonant with a, e, i or o, so the -rre infinitives get a form in -re
    # (disporsi: dispor + e), and a stem ending in a vowel is looked up as it
    # is, so the clusters with glie- get the infinitive and the gerund with
    # "glie" as forms (farglielo: farglie + lo, dandogliene: dandoglie + ne).
    # They describe the form as the infinitive or the gerund.
    for hw in headwords:
        if classes[hw.klass][1] != "v":
            continue
        for f, cat, tag in list(hw.forms):
            if cat != CAT_VERB:
                continue
            if tag == "inf+pres" and f.endswith("re"):
                if f.endswith("rre"):
                    hw.add(f[:-2] + "e", CAT_VERB, tag)
                hw.add(f[:-1] + "glie", CAT_VERB, tag)
            elif tag == "ger+pres" and f.endswith("ndo"):
                hw.add(f + "glie", CAT_VERB, tag)

    # Abbreviations with their full stop.
    by_text = defaultdict(list)
    for hw in headwords:
        by_text[hw.text].append(hw)
    for form, target in read_rows("abbreviations.tsv", 2):
        for hw in by_text.get(target, [])[:1]:
            if classes[hw.klass][1] == "n":
                hw.add(form, CAT_ABBR, "abbr")

    # Spelling variants of a final accent: apostrophe (perche', e'), the other
    # accent on e (perchè), and no accent at all where that spells no other
    # form (perche, citta, puo).
    all_forms = set()
    for hw in headwords:
        for f, _, _ in hw.forms:
            all_forms.add(f)
    for hw in headwords:
        for f, cat, tag in list(hw.forms):
            last = f[-1]
            if last not in ACCENT_BASE or len(f) < 1:
                continue
            base = f[:-1] + ACCENT_BASE[last]
            hw.add(f[:-1] + ACCENT_BASE[last] + "'", cat, tag)
            if last in "èé":
                hw.add(f[:-1] + ("é" if last == "è" else "è"), cat, tag)
            if len(f) >= 3 and base not in all_forms:
                hw.add(base, cat, tag)

    # An abbreviation that differs from an elided form only by its full stop
    # (giu. beside giu', n. beside n') is equal to it under the collation of
    # the forms files, which cannot then find both: the abbreviation goes.
    final_forms = {f for hw in headwords for f, _, _ in hw.forms}
    for hw in headwords:
        hw.forms = [x for x in hw.forms if not (
            x[0].endswith(".") and x[0][:-1] + "'" in final_forms)]

    # ------------------------------------------------------------ checks
    for hw in headwords:
        if cp1252_len(hw.text) is None or cp1252_len(hw.text) > 23:
            fail("headword too long or not cp1252: %r" % hw.text)
        if len(hw.lemma) > 17 or len(hw.category) > 11 or len(hw.note) > 22:
            fail("vocabulary field too long: %r %r %r"
                 % (hw.lemma, hw.category, hw.note))
    counts = defaultdict(int)
    for hw in headwords:
        counts[hw.level] += 1
    for lev, (lo, hi) in RANGES.items():
        if not lo <= counts[lev] <= hi:
            print("genlex: warning: %d headwords of level %s (want %d-%d)"
                  % (counts[lev], lev, lo, hi), file=sys.stderr)

    # ------------------------------------------------------------ output
    headwords.sort(key=lambda h: (h.text, h.note, h.level))
    for i, hw in enumerate(headwords, 1):
        hw.key = i
    os.makedirs(args.out, exist_ok=True)

    def write(name, header, rows):
        with open(os.path.join(args.out, name), "w", encoding="utf-8",
                  newline="\n") as f:
            f.write("# " + header + "\n")
            f.write("# Generated by lexicon/tools/genlex.py; do not edit.\n")
            for r in rows:
                f.write("\t".join(str(x) for x in r) + "\n")

    write("classes.tsv", "class\tlabel",
          [(c, classes[c][0]) for c in sorted(classes)])
    write("formdescs.tsv", "class\tcode\tdescription",
          [(c, code, descs[classes[c][1]][code]) for c in sorted(classes)
           for code in sorted(descs[classes[c][1]])])
    write("headwords.tsv", "key\theadword\tlevel\tclass",
          [(h.key, h.text, h.level, h.klass) for h in headwords])
    # Records of one form stand D, U, F: the text analysis takes the level of
    # the last headword the lookup emits, so a word gets the most basic level
    # of the headwords it can belong to.
    level_rank = {"D": 0, "U": 1, "F": 2}
    form_rows = []
    for h in headwords:
        scheme = classes[h.klass][1]
        for f, cat, tag in h.forms:
            form_rows.append((f, h.key, cat, schemes[scheme][tag], h.level))
    form_rows.sort(key=lambda r: (r[0], level_rank[r[4]], r[1], r[3], r[2]))
    form_rows = [r[:4] for r in form_rows]
    write("forms.tsv", "form\tkey\tcategory\tformcode", form_rows)
    write("vocabulary.tsv", "level\tlemma\tcategory\tnote",
          sorted(((h.level, h.lemma, h.category, h.note) for h in headwords),
                 key=lambda r: (r[1], r[3], r[0], r[2])))
    write("enclitics.tsv", "suffix",
          [(s[0],) for s in read_rows("enclitics.tsv", 1)])
    write("hosts.tsv", "formcode",
          [(h[0],) for h in read_rows("hosts.tsv", 1)])
    vocabola = []
    for letter in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        first = next((h.text for h in headwords
                      if h.text[:1].upper() == letter), "")
        vocabola.append((letter, first))
    write("vocabola.tsv", "letter\ttext", vocabola)

    # Summary on stderr: level counts and forms per forms file.
    per_file = [0, 0, 0, 0]
    for f, _, _, _ in form_rows:
        n = cp1252_len(f)
        per_file[0 if n <= 7 else 1 if n <= 10 else 2 if n <= 14 else 3] += 1
    print("headwords: F %d, U %d, D %d; forms: %d (1-7: %d, 8-10: %d, "
          "11-14: %d, 15-30: %d); D words not usable: %d"
          % (counts["F"], counts["U"], counts["D"], len(form_rows),
             per_file[0], per_file[1], per_file[2], per_file[3],
             len(missing_d)), file=sys.stderr)
    if missing_d and os.environ.get("GENLEX_VERBOSE"):
        print("not usable: " + " ".join(missing_d), file=sys.stderr)
    if max(per_file) > 65535:
        fail("a forms file would exceed 65,535 records")


if __name__ == "__main__":
    main()
