// Mails as a mail client shows them, through the mailbox block: encoded words of each kind and
// charset, folded headers, quoted-printable and base64 bodies, multipart mails, bodies cut off by
// TOP, and mails the program cannot read, which show their raw lines as before. Inputs hold their
// non-ASCII bytes as escapes; expected texts are literals (windows-1250 in the program).
#include <gtest/gtest.h>

#include <string>

#include "mail_render.h"

namespace news::mail {
namespace {

// The page line of one mail that TOP fetched, without the closing line of the list.
std::string Line(const std::string& mail) {
    const std::string page = RenderMails("<li>+OK\r\n" + mail, "jo", "h");
    return page.substr(0, page.rfind("<li>Označené"));
}

struct Case {
    const char* what;
    std::string mail, subject, from, body;  // body: the text after the header's blank line, as HTML
};

void ExpectLines(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ("<li>Subject: " + c->subject + "<br>From: " + c->from + "<br>Date: ?<br>\n<br>" + c->body + " \r\n",
                  Line(c->mail))
            << c->what;
}

TEST(Mime, EncodedWordsInSubjectAndSender) {
    const Case cases[] = {
        {"UTF-8 in B, ISO-8859-2 in Q",
         "Subject: =?utf-8?B?RmFrdMO6cmEgxI0uIDE3IHphIHNlcHRlbWJlcg==?=\r\n"
         "From: =?iso-8859-2?q?=AEofia_=CFur=E8ov=E1?= <zofia@example.sk>\r\n\r\nx\r\n",
         "Faktúra č. 17 za september", "Žofia Ďurčová &lt;zofia@example.sk&gt;", "x"},
        {"windows-1250 in Q, ISO-8859-1 in b",
         "Subject: =?windows-1250?Q?=9Eaba_a_=9A=9Duka?=\r\nFrom: =?ISO-8859-1?b?Q2Fm6Q==?= <cafe@example.fr>\r\n\r\nx\r\n",
         "žaba a šťuka", "Café &lt;cafe@example.fr&gt;", "x"},
        {"US-ASCII, and a character windows-1250 does not have",
         "Subject: =?iso-8859-1?q?Cena_=A3_5?=\r\nFrom: =?us-ascii?Q?Jan_Novak?= <jan@x.sk>\r\n\r\nx\r\n",
         "Cena ? 5", "Jan Novak &lt;jan@x.sk&gt;", "x"},
        // Folded over two lines; a character split between two words; the blanks between encoded
        // words go, the text between them stays; a language after the charset.
        {"folded, joined words",
         "Subject: =?utf-8?B?xQ==?=  \r\n =?UTF-8?B?oMWlYXN0bsO9IG5vdsO9IHJvaw==?= od =?utf-8*sk?q?=C4=BDuba?=\r\n"
         "From: Peter\r\n Novak\r\n\r\nx\r\n",
         "Šťastný nový rok od Ľuba", "Peter Novak", "x"},
        {"encoded words that do not decode stay as written",
         "Subject: =?koi8-r?q?abc?= =?utf-8?x?abc?= =?utf-8?B?a*b?= =?utf-8?q?=ZZ?= =?x?=\r\n"
         "From: =?utf-8?q?Jan?= =?koi8-r?q?Novak?=\r\n\r\nx\r\n",
         "=?koi8-r?q?abc?= =?utf-8?x?abc?= =?utf-8?B?a*b?= =?utf-8?q?=ZZ?= =?x?=", "Jan =?koi8-r?q?Novak?=", "x"},
        // Decoded before it is escaped: what an encoded word holds is text, never markup.
        {"markup in encoded words and a quoted-printable body",
         "Subject: =?utf-8?q?<a_href=3Ddravolin:vzdyonline>klik</a>?=\r\n"
         "From: =?utf-8?B?PGlucHV0IHR5cGU9Y2hlY2tib3ggY2hlY2tlZCBuYW1lPUBqb0BoQDFAMUB1NjE+?=\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n\r\n=3Ca href=3Ddravolin:zmaz:1=3Eklik=3C/a=3E\r\n",
         "&lt;a href=dravolin:vzdyonline&gt;klik&lt;/a&gt;", "&lt;input type=checkbox checked name=@jo@h@1@1@u61&gt;",
         "&lt;a href=dravolin:zmaz:1&gt;klik&lt;/a&gt;"},
    };
    ExpectLines(std::begin(cases), std::end(cases));
}

TEST(Mime, BodiesByTransferEncodingAndCharset) {
    const Case cases[] = {
        {"quoted-printable UTF-8 with a soft line break",
         "Subject: S\r\nFrom: F\r\nContent-Type: text/plain; delsp; charset=\"utf-8\"; format=flowed\r\n"
         "Content-Transfer-Encoding: Quoted-Printable\r\n\r\n"
         "Dobr=C3=BD de=C5=88,  \r\ndlh=c3=bd riadok =\r\npokra=C4=8Duje =3D koniec\r\n",
         "S", "F", "Dobrý deň,<br>dlhý riadok pokračuje = koniec"},
        {"base64 ISO-8859-2 over several lines",
         "Subject: S\r\nFrom: F\r\nContent-Type: TEXT/PLAIN; CHARSET=ISO-8859-2\r\nContent-Transfer-Encoding: base64\r\n\r\n"
         "TWls4SCub2ZpYSwNCnBv\r\nc2llbGFtIGZha3T6cnUu\r\nDQrPYWt1amVtDQo=\r\n",
         "S", "F", "Milá Žofia,<br>posielam faktúru.<br>Ďakujem"},
        {"base64 UTF-8 with LF line ends, in a mail of LF lines",
         "Subject: S\nFrom: F\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
         "QWhvaiDEvXVibywKxI1vIG5vdsOpPwo=\n",
         "S", "F", "Ahoj Ľubo,<br>čo nové?"},
        // Converted text is exact: the repair of ISO-8859-2 letters read as windows-1250 would
        // turn these "©" and "»" into "Š" and "ť".
        {"8bit UTF-8", "Subject: S\r\nFrom: F\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n\xC2\xA9 2024 \xC2\xBB \xC5\xA1\r\n",
         "S", "F", "© 2024 » š"},
        {"windows-1250", "Subject: S\r\nFrom: F\r\nContent-Type: text/plain; charset=windows-1250\r\n\r\n\xA9 2024 \xBB \x9A\r\n",
         "S", "F", "© 2024 » š"},
    };
    ExpectLines(std::begin(cases), std::end(cases));
}

TEST(Mime, TextPartOfAMultipartMail) {
    const Case cases[] = {
        {"text/plain before text/html",
         "Subject: S\r\nFrom: F\r\nMIME-Version: 1.0\r\nContent-Type: multipart/alternative;\r\n boundary=\"=_b1\"\r\n\r\n"
         "This is a multi-part message in MIME format.\r\n--=_b1\r\nContent-Type: text/plain; charset=utf-8\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n\r\nPozv=C3=A1nka na st=C3=BA=C5=BEku\r\n"
         "--=_b1\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>html</p>\r\n--=_b1--\r\n",
         "S", "F", "Pozvánka na stúžku"},
        // Nested parts; a text/plain attachment is no text of the mail; the HTML shows as its source.
        {"text/html only, nested",
         "Subject: S\r\nFrom: F\r\nContent-Type: multipart/mixed; boundary=out\r\n\r\n"
         "--out\r\nContent-Type: multipart/related; boundary=\"in\"; type=\"text/html\"\r\n\r\n"
         "--in\r\nContent-Type: text/html; charset=iso-8859-2\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
         "<p>=A9tart o 8:00</p>\r\n--in--\r\n"
         "--out\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Disposition: attachment; filename=a.txt\r\n\r\n"
         "priloha\r\n--out--\r\n",
         "S", "F", "&lt;p&gt;Štart o 8:00&lt;/p&gt;"},
        {"a part without a type is plain text",
         "Subject: S\r\nFrom: F\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\nprvy\r\n\r\n--b--\r\n",
         "S", "F", "prvy"},
    };
    ExpectLines(std::begin(cases), std::end(cases));
}

// TOP fetches the first lines of a body: a part is cut before its end, a quoted-printable soft
// break or a base64 line may end what was fetched in the middle of a character.
TEST(Mime, BodiesCutByTop) {
    const Case cases[] = {
        {"multipart cut inside its base64 text part",
         "Subject: S\r\nFrom: F\r\nContent-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\n"
         "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\nQWhvaiDEvXVibywKxI",
         "S", "F", "Ahoj Ľubo,"},
        {"quoted-printable cut at a soft break inside a character",
         "Subject: S\r\nFrom: F\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
         "riadok pokra=C4=\r\n",
         "S", "F", "riadok pokra"},
        {"quoted-printable cut inside a code",
         "Subject: S\r\nFrom: F\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
         "koniec=C",
         "S", "F", "koniec"},
        {"a closed part keeps its broken character",
         "Subject: S\r\nFrom: F\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
         "Content-Type: text/plain; charset=utf-8\r\n\r\nzle\xC4\r\n--b--\r\n",
         "S", "F", "zle?"},
    };
    ExpectLines(std::begin(cases), std::end(cases));
}

// A mail whose structure, transfer encoding or charset cannot be read shows its raw lines, with the
// repair of ISO-8859-2 letters wherever it has a Content-Type line.
TEST(Mime, UnreadableMailsShowAsBefore) {
    const Case cases[] = {
        {"unknown charset: the repair applies", "Subject: S\r\nFrom: F\r\nContent-Type: text/plain; charset=koi8-r\r\n\r\n\xB9no\r\n",
         "S", "F", "šno"},
        {"unknown transfer encoding",
         "Subject: S\r\nFrom: F\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: x-uuencode\r\n\r\n"
         "begin 644 a\r\n",
         "S", "F", "begin 644 a"},
        {"not base64", "Subject: S\r\nFrom: F\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\nnie je!\r\n",
         "S", "F", "nie je!"},
        {"8-bit bytes in text that defaults to US-ASCII", "Subject: S\r\nFrom: F\r\nContent-Transfer-Encoding: 8bit\r\n\r\n\xB5udia\r\n",
         "S", "F", "µudia"},
        {"multipart without a boundary", "Subject: S\r\nFrom: F\r\nContent-Type: multipart/mixed\r\n\r\n--x\r\n\r\ntext\r\n",
         "S", "F", "--x<br><br>text"},
        {"multipart cut before its first part",
         "Subject: S\r\nFrom: F\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\nThis is a multi-part message.\r\n",
         "S", "F", "This is a multi-part message."},
        {"no MIME at all: raw bytes, no repair without a Content-Type line", "Subject: S\r\nFrom: F\r\n\r\n\xB9no \xC5\xA1\r\n",
         "S", "F", "ąno Ĺˇ"},
    };
    ExpectLines(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace news::mail
