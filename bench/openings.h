// Openings that are not prose, for the dictionary attack's figures: e-mail
// subjects and headers, lists, paths and addresses, headings, code, record
// lines. Two sets of different words and shapes: one to choose the
// attack's thresholds on, one held out to measure them.
#pragma once

#include <array>
#include <random>
#include <string>
#include <vector>

namespace openings {

enum class Set { Tuning, HeldOut };

namespace detail {

struct Words {
  std::vector<const char*> tech;
  std::vector<const char*> things;
  std::vector<const char*> names;
  std::vector<const char*> places;
};

inline const Words& WordsOf(Set set) {
  static const Words tuning{
      {"fix",      "qgroup", "rbtree", "alloc", "sched", "mutex", "irq", "vfs",   "ext4",   "btrfs",
       "refcount", "netdev", "regmap", "dwc3",  "kvm",   "bpf",   "tcp", "iommu", "cgroup", "mmap"},
      {"eggs", "flour", "milk", "butter", "sugar", "onions", "rice", "lemons", "yeast", "salt",
       "apples", "cheese", "coffee", "beans", "carrots"},
      {"jsmith", "a.kowalski", "mlee", "t.nguyen", "rbrown", "k.oneill", "dgarcia", "ppatel"},
      {"example.org", "mail.example.com", "lists.kernel.org", "corp.example.net"}};
  static const Words held_out{
      {"drm",  "i915", "nvme", "xhci", "usb",     "ath11k",  "iwlwifi", "f2fs", "xfs", "virtio",
       "sctp", "ipv6", "ksm",  "zram", "hugetlb", "swiotlb", "pinctrl", "gpio", "rtc", "thermal"},
      {"nails", "glue", "hinges", "sandpaper", "varnish", "brushes", "screws", "washers", "tape",
       "bolts", "rope", "gloves", "lamps", "fuses", "chalk"},
      {"hwalker", "s.okafor", "lchen", "b.moreau", "fyilmaz", "e.rossi", "gkim", "oadeyemi"},
      {"post.example.edu", "example.co.uk", "relay.example.io", "bugs.example.dev"}};
  return set == Set::Tuning ? tuning : held_out;
}

template <typename List>
const char* Pick(const List& list, std::mt19937& rng) {
  return list[rng() % list.size()];
}

inline std::string Number(std::mt19937& rng, int below) { return std::to_string(rng() % below); }

}  // namespace detail

// One opening of at least 25 letters, ending in a line break.
inline std::string Opening(Set set, std::mt19937& rng) {
  using detail::Number;
  using detail::Pick;
  const detail::Words& w = detail::WordsOf(set);
  std::string text;
  const auto letters = [&] {
    std::size_t n = 0;
    for (const char ch : text) n += (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z';
    return n;
  };
  const unsigned kind = rng() % 8;
  while (letters() < 25) {
    switch (kind) {
      case 0:  // an e-mail subject
        text += set == Set::Tuning ? "Re: Fwd: [PATCH v" : "AW: [RFC PATCH " + Number(rng, 9) + "/";
        text += Number(rng, 9) + " " + Number(rng, 20) + "/" + Number(rng, 20) + "] " +
                Pick(w.tech, rng) + ": " + Pick(w.tech, rng) + " " + Pick(w.tech, rng) + " " +
                Pick(w.tech, rng) + "\n";
        break;
      case 1:  // mail headers
        text += std::string(set == Set::Tuning ? "From: " : "Reply-To: ") + Pick(w.names, rng) +
                "@" + Pick(w.places, rng) + "\n" + (set == Set::Tuning ? "Date: " : "Sent: ") +
                Number(rng, 28) + " Feb 20" + Number(rng, 30) + " " + Number(rng, 24) + ":" +
                Number(rng, 60) + " +0100\n";
        break;
      case 2:  // a list
        text += (set == Set::Tuning ? Number(rng, 9) + ") " : "- ") + Pick(w.things, rng) + " x" +
                Number(rng, 12) + (set == Set::Tuning ? ", " : "\n");
        break;
      case 3:  // a path or an address
        text += set == Set::Tuning
                    ? std::string("/usr/share/doc/") + Pick(w.tech, rng) + "/" + Pick(w.tech, rng) +
                          "-" + Number(rng, 9) + ".txt.gz\n"
                    : std::string("https://") + Pick(w.places, rng) + "/" + Pick(w.tech, rng) +
                          "?id=" + Number(rng, 9999) + "&q=" + Pick(w.things, rng) + "\n";
        break;
      case 4:  // a heading in capitals, with numbers
        text += set == Set::Tuning ? "SECTION " + Number(rng, 20) + "." + Number(rng, 9) + " -- "
                                   : "ART. " + Number(rng, 99) + " / ";
        for (const char* word : {Pick(w.things, rng), Pick(w.tech, rng)}) {
          for (const char* c = word; *c; ++c) text += static_cast<char>(*c & ~0x20);
          text += ' ';
        }
        text += "\n";
        break;
      case 5:  // code
        text += set == Set::Tuning
                    ? std::string("int ") + Pick(w.tech, rng) + "_" + Pick(w.tech, rng) +
                          "(struct " + Pick(w.tech, rng) + " *p) { return 0; }\n"
                    : std::string("for (i = 0; i < n_") + Pick(w.tech, rng) + "; i++) " +
                          Pick(w.tech, rng) + "[i] = 0;\n";
        break;
      case 6:  // a record line
        text += set == Set::Tuning
                    ? "ID: " + Number(rng, 999) + "-XK-" + Number(rng, 99) + "; REF: TRX" +
                          Number(rng, 9999) + "; " + Pick(w.things, rng) + "\n"
                    : "SKU " + Number(rng, 99) + "-AB-" + Number(rng, 99) + " | " +
                          Pick(w.things, rng) + " | qty " + Number(rng, 50) + "\n";
        break;
      default:  // dates and abbreviations
        text += set == Set::Tuning
                    ? "2024-0" + Number(rng, 9) + "-1" + Number(rng, 9) +
                          " 09:00 Mtg w/ QA re: Q3 KPIs, " + Pick(w.names, rng) + "\n"
                    : Number(rng, 31) + "/0" + Number(rng, 9) + " wk" + Number(rng, 52) +
                          ": ETA TBD, cc " + Pick(w.names, rng) + " (FYI)\n";
        break;
    }
  }
  return text;
}

}  // namespace openings
