// Making text from outside the program (downloaded pages, mails and server replies, library
// records) safe to join one of the program's own pages. The news view obeys "dravolin:" links as
// commands and reads ticked check boxes as orders, so nothing that arrives from outside may carry a
// live command link, a form field or a forged block tag into a page. Portable.
#pragma once
#include <string>
#include <string_view>

namespace news {

// Outside HTML made inert, read with the HTML view's own tokenizer so that this code and the view
// agree on where every tag starts and ends:
// - every link becomes <a title=L href=L>: L is the first href's address, cut at the first quote,
//   blank or control character; an address beginning with "http://", "https://" or "mailto:" (in any
//   case) is kept, one beginning with "/" goes behind the scheme and host of the page's folder and
//   any other behind the page's folder (Domena: "http://host/dir/"), so no other scheme survives; with no
//   page address such a link loses its address. Quotes, "<", ">" and blanks in L are
//   percent-encoded, so the unquoted attributes cannot break. A blank follows every "</a>";
// - form fields, frames, embedded objects, BASE, META, LINK and AREA tags are dropped;
// - script, style, title, xmp and textarea tags are dropped and their contents shown as text;
// - comments, declarations and processing instructions are dropped;
// - block tags of the news page ("<dvcaption...", "</dvcaption>"), tags the view cannot name, tags
//   cut off by the end of the text and every "<" and ">" of the text show as text (&lt; &gt;), so a
//   fragment never borrows the ">" of what follows it;
// - every other tag is written again in one form: lower-case name, each value between double
//   quotes with & < > " ' as references.
// So the first ">" behind any "<" of the result ends a tag for every reader, a plain text scan as
// much as the view, and no quote of outside text stands open: cutting the result between tags or
// joining its pieces cannot make a new tag. Ordinary items look the same on the page; their links
// are what the page's own link rewriting always gave.
std::string NeutraliseHtml(std::string_view html, std::string_view pageAddress = {});

// The link rewriting of downloaded items: NeutraliseHtml with the address of the page they come from.
std::string OsetriLinky(std::string_view text, std::string_view pageAddress);

// Plain text shown as itself in HTML: & < > and " become references.
std::string EscapeText(std::string_view text);
// Text for an attribute value written between double quotes: as EscapeText, and ' and the control
// characters become numeric references too.
std::string EscapeAttribute(std::string_view text);
// An address written as an unquoted attribute value (href=...) or shown as a link: blanks, control
// characters, quotes, backquotes, "<" and ">" are percent-encoded; every other byte stays.
std::string EncodeLinkAddress(std::string_view address);

}  // namespace news
