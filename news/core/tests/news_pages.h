// Generated news pages for the page difference's tests and benchmark.
#pragma once
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace news::sample {

// News pages as a portal serves them: navigation, items with a title link, a teaser, a picture
// link and links repeated in every item, mixed case, CR LF and tabs.
class NewsPages {
public:
    explicit NewsPages(unsigned seed) : rng_(seed) {}

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string Words(int count) {
        static const char* const kWords[] = {"vláda",  "schválila", "nový",  "zákon", "o",      "cestách", "počasie",
                                             "Bratislava", "Košice", "minister", "povedal", "že",   "ceny",  "energií",
                                             "klesnú", "v",     "roku",  "2027",  "futbal", "zápas", "skončil",
                                             "remízou", "Žilina", "ľudia", "ťažko", "hľadajú", "byty", "a", "&amp;"};
        std::string s;
        for (int i = 0; i < count; ++i) {
            if (i) s += Pick(10) == 0 ? "  " : " ";
            s += kWords[Pick(static_cast<int>(std::size(kWords)))];
        }
        return s;
    }

    std::string Item(int id) {
        const std::string link = "/clanky/" + std::to_string(id) + ".html";
        std::string s = "<div class=\"clanok\">\r\n\t<h2><a href=\"" + link + "\">" + Words(3 + id % 5) + " (" +
                        std::to_string(id) + ")</a></h2>\r\n";
        s += "\t<p class=\"perex\">\r\n\t\t" + Words(8 + id % 13) + "\r\n\t</p>\r\n";
        if (id % 3 == 0) s += "<a href=\"" + link + "\"><img src=\"/foto/" + std::to_string(id) + ".jpg\" alt=\"\"></a>\n";
        if (id % 4 == 1) s += "<A HREF=\"/rubrika/domov\">Domov</A> ";
        s += "\t<span class=\"datum\"> " + std::to_string(1 + id % 28) + ".12.2026 </span> <a href=\"/diskusia\">diskusia</a>";
        s += "<li>" + Words(2) + "\r\n</div>\r\n";
        return s;
    }

    // The time of the fetch stands at the top, as on most portals: pages fetched at different
    // times differ from their first lines on.
    std::string Page(const std::vector<int>& ids, const std::string& time = "08:15") {
        std::string s = "<html><head><meta charset=\"windows-1250\"><title>Noviny</title></head>\r\n<body>\r\n"
                        "<p class=\"cas\">Aktualizované " + time + "</p>\r\n"
                        "<ul class=\"menu\"><li><a href=\"/\">Úvod</a><li><a href=\"/rubrika/domov\">Domov</a>"
                        "<li><a href=\"/rubrika/svet\">Svet</a></ul>\r\n";
        for (int id : ids) s += Item(id);
        return s + "<p>Pätička &copy; Noviny</p></body></html>\r\n";
    }

    // Byte edits anywhere, as a careless server or a half-loaded page makes them.
    std::string Mutate(std::string s) {
        for (int n = 1 + Pick(4); n > 0 && !s.empty(); --n) {
            const size_t at = static_cast<size_t>(Pick(static_cast<int>(s.size())));
            switch (Pick(3)) {
            case 0: s.erase(at, 1 + Pick(30)); break;
            case 1: s.insert(at, std::string(1, "<> a\n"[Pick(5)])); break;
            default: s.insert(at, Words(1 + Pick(6))); break;
            }
        }
        return s;
    }

private:
    std::mt19937 rng_;
};

}  // namespace news::sample
