#!/usr/bin/env python3
"""Gives each word of the medical word list that the Hunspell dictionary does not know a common
word that it declines like, so that the lexicon knows every form of it.

Usage: tools/lexicon-examples.py data/lexicon-medical.txt [/usr/share/hunspell/ru_RU]
Needs Debian's libhunspell-1.7-0, which checks whether the dictionary knows a word; the program
itself reads the dictionary on its own (search/Lexicon.cpp).

The list is rewritten in place. A line that already names its example is kept as it is; so is a
word the dictionary knows by itself. For the rest, the example is the dictionary's word with the
longest ending in common (three letters at least, two
for a longer word ending in a consonant) and, among those, with the most usual set of
affix flags. Read the proposals before committing: an analogy can be wrong ("-ит" of a disease is
not "-ит" of a verb), and a better example is then written by hand.
"""
import collections
import ctypes
import sys


def load_hunspell(base):
    lib = ctypes.CDLL("libhunspell-1.7.so.0")
    lib.Hunspell_create.restype = ctypes.c_void_p
    lib.Hunspell_create.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    lib.Hunspell_spell.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    handle = lib.Hunspell_create((base + ".aff").encode(), (base + ".dic").encode())
    return lambda word: lib.Hunspell_spell(handle, word.encode()) != 0


def read_entries(base):
    entries = []
    with open(base + ".dic", encoding="utf-8") as dic:
        next(dic)
        for line in dic:
            stem, _, flags = line.strip().partition("/")
            if flags and stem.isalpha() and stem == stem.lower():
                entries.append((stem, flags))
    return entries


VOWELS = set("аеёиоуыэюя")
# Words a reader would rather not meet in our data, and words of another kind that happen to share
# an ending with medical ones.
UNFIT = {"жопа", "педофил", "сукин", "гнида", "урви", "заори", "перегуд", "ботдек", "плис", "крез",
         "адамсия", "перс", "бритт", "гунн", "мим", "враки"}


def declines(word):
    """Whether a word can have forms at all: ОРВИ, коксаки, апноэ, вертиго, розацеа do not."""
    if word[-2:] in ("ие", "ье"):
        return True
    return word[-1] not in "иоуэею" and word[-2:] not in ("еа", "иа") and len(word) > 3


def example_for(word, by_ending):
    # Two letters are enough for a longer word ending in a consonant, which declines like any
    # masculine noun ("-маб", "-иб" of drug names); a word ending in a vowel may not decline at all.
    shortest = 2 if len(word) > 4 and word[-1] not in VOWELS else 3
    for length in range(len(word) - 1, shortest - 1, -1):
        found = by_ending.get(word[-length:])
        if found:
            usual, _ = collections.Counter(flags for _, flags in found).most_common(1)[0]
            # The shortest word of that kind reads best as an example.
            fit = [stem for stem, flags in found if flags == usual and stem not in UNFIT]
            if fit:
                return min(fit, key=lambda s: (len(s), s))
    return None


def main():
    path = sys.argv[1]
    base = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/hunspell/ru_RU"
    known = load_hunspell(base)
    by_ending = collections.defaultdict(list)
    for stem, flags in read_entries(base):
        for length in range(2, len(stem)):
            by_ending[stem[-length:]].append((stem, flags))
    out = []
    with open(path, encoding="utf-8") as listed:
        for line in listed:
            text = line.rstrip("\n")
            fields = text.split()
            if text.startswith("#") or len(fields) != 1 or known(fields[0]) or not declines(fields[0]):
                out.append(text)
                continue
            example = example_for(fields[0], by_ending)
            out.append(f"{fields[0]} {example}" if example else text)
    with open(path, "w", encoding="utf-8") as listed:
        listed.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
