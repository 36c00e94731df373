// Which browser programs run through the command interpreter, and which addresses such a program
// can be given without the interpreter changing them. Portable.
#pragma once
#include <string_view>

namespace dravolin {

// True when the program is a batch file: a name ending in ".bat" or ".cmd" (any letter case, also
// behind the dots and blanks that the platform drops from the end of a name, and inside quotes).
// The platform starts such a file through cmd.exe, which reads the whole command line as a command.
bool RunsThroughCommandInterpreter(std::string_view program);

// True when a batch file receives the address exactly as it is. cmd.exe expands "%" before it
// looks at any quote (there is no escape for it inside quotes) and "!" under delayed expansion;
// '"', "^", "&", "|", "<", ">", "(" and ")" end or change the quoting and chain or redirect
// commands; blanks and control characters split arguments and lines; "'", "`" and "*" are special
// to the batch file's own "for" and wildcards; bytes above 127 may come back as other characters
// through the console's code page. So only ASCII letters and digits and "-._~:/?#[]@$+,;=" pass
// (a web or mail address needs no other character but "%", which it cannot have here).
bool FitsBatchFile(std::string_view url);

}  // namespace dravolin
