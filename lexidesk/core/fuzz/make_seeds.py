#!/usr/bin/env python3
# Writes the seed corpora of the Lexidesk file fuzzers: small valid files of each format and a
# few damaged ones. Run from this folder: python3 make_seeds.py
import os
import struct


def u16(text, zero=True):
    return text.encode("utf-16-le") + (b"\0\0" if zero else b"")


def write(folder, name, data):
    os.makedirs(os.path.join("corpus", folder), exist_ok=True)
    with open(os.path.join("corpus", folder, name), "wb") as f:
        f.write(data)


EN, BG = 1033, 1026

# history.dat: words newest first, each ended by a 16-bit zero.
write("history", "two_words", u16("cat") + u16("house"))
write("history", "empty", b"")
write("history", "broken_no_final_zero", u16("cat") + u16("dog", zero=False))
write("history", "broken_odd_length", u16("cat") + b"x")
write("history", "long_word", u16("a" * 300) + u16("b"))


def dic_header(version, counts, title, lang1=EN, lang2=BG):
    return struct.pack("<IHHII", version, lang1, lang2, *counts) + u16(title)


# USER_English_Bulgarian.DIC: cat -> котка (noun), run -> тичам (verb), links both ways.
def user_word(text, links):
    return u16(text) + bytes([len(links)]) + b"".join(struct.pack("<IB", i, p) for i, p in links)


user = (dic_header(1, (2, 2), "User Dictionary")
        + user_word("cat", [(0, 5)]) + user_word("run", [(1, 17)]) + b"\xff\xff"
        + user_word("котка", [(0, 5)]) + user_word("тичам", [(1, 17)]) + b"\xff\xff")
write("user_dictionary", "two_pairs", user)
write("user_dictionary", "empty", dic_header(1, (0, 0), "User Dictionary") + b"\xff\xff" * 2)
write("user_dictionary", "broken_one_sided_link",
      dic_header(1, (1, 1), "User Dictionary") + user_word("cat", [(0, 5)]) + b"\xff\xff"
      + user_word("котка", []) + b"\xff\xff")
write("user_dictionary", "broken_count_too_big", dic_header(1, (1000000, 0), "User Dictionary") + b"\xff\xff")
write("user_dictionary", "broken_other_pair", dic_header(1, (0, 0), "User Dictionary", EN, 1031) + b"\xff\xff" * 2)


# RC_English_Bulgarian.DIC: word, translation, part of speech, module entry index.
def rc_entry(word, translation, pos, index):
    return u16(word) + u16(translation) + u16(pos) + struct.pack("<I", index)


rc = (dic_header(2, (1, 1), "RC Dictionary") + rc_entry("cat", "котка", "N", 3) + b"\xff\xff"
      + rc_entry("котка", "cat", "N", 9) + b"\xff\xff")
write("rc_word_list", "one_each", rc)
write("rc_word_list", "broken_no_end_mark", dic_header(2, (1, 0), "RC Dictionary") + rc_entry("cat", "котка", "N", 3))
write("rc_word_list", "broken_version_1", dic_header(1, (0, 0), "RC Dictionary") + b"\xff\xff" * 2)

# Lang1.alp / Lang2.alp: bare UTF-16LE characters. A long one is searched by bisection.
write("alphabet", "short", u16("aAbBcCdD", zero=False))
write("alphabet", "long", u16("".join(chr(c) for c in range(0x430, 0x470)), zero=False))
write("alphabet", "broken_odd_length", u16("ab", zero=False) + b"c")
