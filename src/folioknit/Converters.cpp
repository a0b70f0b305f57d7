/*
 * Finds the programs that can turn a .docx into PDF or HTML and runs them. discover_converters()
 * sorts the converter kinds into available ones, in trial order, and unavailable ones with a
 * printable reason; an available entry is then run through convert_with_word() or
 * convert_with_libreoffice(). Both run a child process under a time limit, keep their helper files
 * in the output folder and return an empty string on success, else the reason. They judge success
 * by the exit code alone, so the caller must check that the output exists. Settings come from
 * environment variables read anew at each call.
 */
#include "Converters.h"

#include "ProcessRunner.h"
#include "TextUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace folioknit::docx {

namespace fs = std::filesystem;

namespace {

// True also for a variable set to the empty string. Discovery needs the difference: an empty
// FOLIOKNIT_SOFFICE switches LibreOffice off, an unset one starts the search.
bool is_set(const char *name)
{
    return std::getenv(name) != nullptr;
}

bool is_set_non_empty(const char *name)
{
    // The text itself does not matter: FOLIOKNIT_NO_MSWORD=0 disables Word just as 1 does, while
    // an empty value leaves it enabled.
    const char *value = std::getenv(name);
    return value && *value;
}

// A regular file that we may run; failed queries count as "no".
bool is_executable_file(const fs::path &path)
{
    struct stat st;
    // stat() follows symbolic links, so a link to a program passes. The S_ISREG test is needed
    // because folders usually carry the execute bit too and would satisfy access().
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string file_uri(const fs::path &absolute)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    // The bytes are taken as unsigned char because a negative value, as UTF-8 bytes have where
    // char is signed, would index before the start of the hex table. The bytes C3 A9 become
    // "%C3%A9".
    for (const unsigned char c : absolute.string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Why the program that FOLIOKNIT_SOFFICE names (set, not empty) cannot be
// run; empty when it can.
std::string configured_soffice_problem(const std::string &value)
{
    if (is_executable_file(value))
        return {};
    struct stat st;
    if (::stat(value.c_str(), &st) != 0) {
        // A bare name is not looked up on PATH: the variable names the very
        // program that runs.
        if (value.find('/') == std::string::npos)
            return fmt::format("FOLIOKNIT_SOFFICE names a program without its folder ({}); give the full path "
                               "of soffice, for example /usr/bin/soffice",
                               message_text(value));
        return "FOLIOKNIT_SOFFICE points to a missing file";
    }
    // stat() has succeeded by now, so st is filled and the path exists; what remains is to tell a
    // folder from a file that cannot be run.
    if (S_ISDIR(st.st_mode))
        return fmt::format("FOLIOKNIT_SOFFICE points to a folder, not to a program: {}", message_text(value));
    return fmt::format("FOLIOKNIT_SOFFICE points to a file that is not executable: {}", message_text(value));
}

} // namespace

std::string_view display_name(ConverterKind kind)
{
    // There is no default label, so compilers can warn when a new kind is not handled. The return
    // after the switch covers values outside the enumeration.
    switch (kind) {
    case ConverterKind::MicrosoftWord: return "Microsoft Word";
    case ConverterKind::LibreOffice: return "LibreOffice";
    case ConverterKind::NativePdf: return "native PDF renderer";
    case ConverterKind::RemoteConverter: return "remote converter";
    }
    return "unknown converter";
}

// Gives candidates only: the program/soffice paths are not checked here, find_soffice() tests them
// in this order.
std::vector<fs::path> default_soffice_locations()
{
    std::vector<fs::path> out{"/usr/lib/libreoffice/program/soffice"};
    std::vector<fs::path> opt;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable /opt from throwing. The loop then
    // ends, and the entries found so far are still used.
    for (fs::directory_iterator it("/opt", ec), end; !ec && it != end; it.increment(ec)) {
        // rfind() with position 0 can match only at the start, so this tests for the prefix
        // without scanning the rest of the name.
        if (it->path().filename().string().rfind("libreoffice", 0) == 0)
            opt.push_back(it->path() / "program" / "soffice");
    }
    // The newest version first.
    std::sort(opt.rbegin(), opt.rend());
    out.insert(out.end(), opt.begin(), opt.end());
    return out;
}

fs::path find_on_path(std::string_view fileName)
{
    // getenv() gives null for an unset PATH, which must be caught before the text is split.
    const char *path = std::getenv("PATH");
    if (!path)
        return {};
    for (const std::string_view piece : split(path, ':')) {
        const fs::path entry{std::string(piece)};
        // A relative entry would make the result depend on the working folder.
        if (entry.empty() || !entry.is_absolute())
            continue;
        const fs::path candidate = entry / fs::path(std::string(fileName));
        // A folder or a non-executable file of the same name does not end the search; the next
        // entry is tried.
        if (is_executable_file(candidate))
            return candidate;
    }
    return {};
}

fs::path find_soffice(const std::vector<fs::path> &locations)
{
    if (const char *configured = std::getenv("FOLIOKNIT_SOFFICE")) {
        // Trusted configuration: it names the program that runs. Nothing
        // else is searched when it is set.
        // Made absolute, so that the file checked is the file run (a bare
        // name would otherwise be looked up on PATH when it is started).
        if (*configured && is_executable_file(configured))
            return fs::absolute(configured);
        // Set but empty, or not runnable. Falling back to other places would hide a mistyped
        // setting by running a different soffice, so the caller gets an empty path and reports the
        // reason.
        return {};
    }
    for (const fs::path &location : locations) {
        if (is_executable_file(location))
            return location;
    }
    // The result is absolute like a configured one, since find_on_path() accepts absolute entries
    // only.
    return find_on_path("soffice");
}

ConverterSet discover_converters(WordConversion mode)
{
    return discover_converters(mode, default_soffice_locations());
}

// The order in which entries are pushed to the available list is the order in which save() tries
// them, so Word comes before LibreOffice. Unless everything is disabled, each kind ends up in
// exactly one of the two lists.
ConverterSet discover_converters(WordConversion mode, const std::vector<fs::path> &sofficeLocations)
{
    ConverterSet set;
    const auto unavailable = [&](ConverterKind kind, std::string_view reason) {
        set.unavailable.push_back(fmt::format("{}: {}", display_name(kind), reason));
    };
    // Tested before anything is searched, and it overrides the mode argument too. The available
    // list stays empty and this one line is the whole explanation.
    if (is_set_non_empty("FOLIOKNIT_DISABLE_CONVERTERS")) {
        set.unavailable.push_back("all converters: disabled by FOLIOKNIT_DISABLE_CONVERTERS");
        return set;
    }

    // Word is driven through COM, which exists only on Windows.
    const bool wordInstalled = !system_program_path("cscript.exe").empty();
    // The first match gives the reason shown. FOLIOKNIT_NO_MSWORD counts only in Default mode, so
    // a caller who asks for another mode in code overrides the environment.
    if (mode == WordConversion::Disabled)
        unavailable(ConverterKind::MicrosoftWord, "disabled by setWordConversion(Disabled)");
    else if (mode == WordConversion::Default && is_set_non_empty("FOLIOKNIT_NO_MSWORD"))
        unavailable(ConverterKind::MicrosoftWord, "disabled by FOLIOKNIT_NO_MSWORD");
    else if (wordInstalled)
        set.available.push_back({ConverterKind::MicrosoftWord, {}});
    else
        unavailable(ConverterKind::MicrosoftWord, "not installed");

    const fs::path soffice = find_soffice(sofficeLocations);
    // An empty path has three causes, told apart below: a configured program that cannot run, a
    // variable set to nothing, and a search that found nothing.
    if (!soffice.empty())
        set.available.push_back({ConverterKind::LibreOffice, soffice});
    else if (is_set_non_empty("FOLIOKNIT_SOFFICE"))
    {
        // getenv() cannot return null here, as the condition above has just found the variable
        // set. The text comes back empty only if the file became runnable after find_soffice()
        // looked, hence the fallback.
        const std::string problem = configured_soffice_problem(std::getenv("FOLIOKNIT_SOFFICE"));
        unavailable(ConverterKind::LibreOffice,
                    problem.empty() ? std::string("FOLIOKNIT_SOFFICE points to a missing file") : problem);
    }
    else if (is_set("FOLIOKNIT_SOFFICE"))
        unavailable(ConverterKind::LibreOffice, "disabled by empty FOLIOKNIT_SOFFICE");
    else
        unavailable(ConverterKind::LibreOffice, "not installed");

    // These two kinds are listed as well, so that the message about missing converters accounts
    // for every kind.
    unavailable(ConverterKind::NativePdf, "not built (FOLIOKNIT_ENABLE_NATIVE_PDF=OFF)");
    unavailable(ConverterKind::RemoteConverter, "not built (FOLIOKNIT_ENABLE_REMOTE_CONVERTER=OFF)");
    return set;
}

std::string convert_with_libreoffice(const fs::path &soffice, std::string_view format, const fs::path &input,
                                     const fs::path &outputFolder)
{
    using Clock = std::chrono::steady_clock;
    // In seconds, and for all attempts together, not for each one.
    const std::int32_t timeout = env_int("FOLIOKNIT_SOFFICE_TIMEOUT", 120);
    const auto deadline = Clock::now() + std::chrono::seconds(timeout);
    // file_uri() needs an absolute path; with a relative one the first folder name would be read
    // as the host of the URI. Profile, temporary files, error file and output share this folder,
    // so concurrent conversions need different ones.
    const fs::path folder = fs::absolute(outputFolder);
    const fs::path errorFile = folder / "tf_soffice.err";

    // A profile of its own: a LibreOffice the user has open, or another
    // conversion at the same time, cannot take the request or the lock.
    const std::vector<std::string> args{
        soffice.string(),
        "-env:UserInstallation=" + file_uri(folder / "profile"),
        "--headless",
        "--convert-to",
        std::string(format),
        "--outdir",
        folder.string(),
        fs::absolute(input).string(),
    };

    // Its temporary files go into the work folder too, so that a conversion
    // stopped at its time-out leaves nothing in the shared temporary folder.
    const fs::path temp = folder / "tmp";
    std::error_code ignored;
    // A failure here is not reported; the conversion is tried all the same.
    fs::create_directories(temp, ignored);
    const std::vector<std::string> environment{"TMPDIR=" + temp.string()};

    // The wait doubles up to 2 s: 250, 500, 1000, 2000 and 2000 ms. That makes at most six runs
    // with 5.75 s of waiting between them.
    auto delay = std::chrono::milliseconds(250);
    ProcessOutcome outcome;
    for (int attempt = 0;; ++attempt) {
        // Every run ends at the one deadline, so the conversion is stopped
        // after the time that the message states, not up to a second later.
        outcome = run_process_until(args, errorFile, deadline, environment);
        // soffice sometimes exits with 1 and says nothing while a previous
        // instance still shuts down; such a run is worth repeating.
        const bool again = outcome.started && !outcome.timedOut && outcome.exitCode == 1
            && read_error_file(errorFile).empty();
        // A wait that would reach the deadline is not begun, as no time would be left for another
        // run. The last outcome is then reported as it is, so the message gives exit code 1 and
        // not a time-out.
        if (!again || attempt >= 5 || Clock::now() + delay >= deadline)
            break;
        std::this_thread::sleep_for(delay);
        delay = std::min(delay * 2, std::chrono::milliseconds(2000));
    }

    // The order matters: the exit code is looked at only for a run that started and ended by
    // itself.
    if (!outcome.started)
        return "could not start soffice";
    if (outcome.timedOut)
        return fmt::format("soffice did not finish within {} s (FOLIOKNIT_SOFFICE_TIMEOUT) and was stopped", timeout);
    if (outcome.exitCode != 0) {
        // The error file is read again because the loop keeps only whether it was empty. After
        // silent failures the message gives just the code.
        const std::string text = read_error_file(errorFile);
        if (text.empty())
            return fmt::format("soffice exited with code {}", outcome.exitCode);
        return fmt::format("soffice exited with code {}: {}", outcome.exitCode, message_text(text));
    }
    return {};
}

// The empty path makes discover_converters() report Word as not installed, and convert_with_word()
// return before it writes a script.
fs::path system_program_path(std::string_view)
{
    // There is no Windows system folder here.
    return {};
}

// The exit codes of the script are a contract with the switch in convert_with_word(): 2 when Word
// cannot be created, 3 when the document does not open, 4 when saving fails. Change both together.
std::string word_script(std::string_view format)
{
    // Any format other than "pdf" is saved as HTML, so the caller must pass one of the two names.
    const int saveFormat = format == "pdf" ? 17 : 10;
    // Under "On Error Resume Next" an error stays in Err until cleared, so Err.Clear stands before
    // each tested step; otherwise a failed process query would look like a failure of Word. The
    // process id is written only if exactly one WINWORD.EXE is new since the first query: with two
    // new ones, it would be unclear which belongs to the script. Once Word has started, each exit
    // path calls word.Quit so that no hidden instance stays behind.
    const char *lines[] = {
        "Option Explicit",
        "Dim args, wmi, known, procs, p, word, doc, fso, f, newPid, newCount",
        "Set args = WScript.Arguments",
        "On Error Resume Next",
        "Set known = CreateObject(\"Scripting.Dictionary\")",
        "Set wmi = Nothing",
        "Set wmi = GetObject(\"winmgmts:{impersonationLevel=impersonate}!\\\\.\\root\\cimv2\")",
        "If Not wmi Is Nothing Then",
        "  Set procs = wmi.ExecQuery(\"SELECT ProcessId FROM Win32_Process WHERE Name = 'WINWORD.EXE'\")",
        "  For Each p In procs",
        "    known(p.ProcessId) = True",
        "  Next",
        "End If",
        "Err.Clear",
        "Set word = CreateObject(\"Word.Application\")",
        "If Err.Number <> 0 Then WScript.Quit 2",
        "If Not wmi Is Nothing Then",
        "  newCount = 0",
        "  Set procs = wmi.ExecQuery(\"SELECT ProcessId FROM Win32_Process WHERE Name = 'WINWORD.EXE'\")",
        "  For Each p In procs",
        "    If Not known.Exists(p.ProcessId) Then",
        "      newCount = newCount + 1",
        "      newPid = p.ProcessId",
        "    End If",
        "  Next",
        "  If newCount = 1 Then",
        "    Set fso = CreateObject(\"Scripting.FileSystemObject\")",
        "    Set f = fso.CreateTextFile(args(2), True)",
        "    f.Write CStr(newPid)",
        "    f.Close",
        "  End If",
        "End If",
        "Err.Clear",
        "word.Visible = False",
        "word.DisplayAlerts = 0",
        "Set doc = word.Documents.Open(args(0), False, True)",
        "If Err.Number <> 0 Then",
        "  word.Quit",
        "  WScript.Quit 3",
        "End If",
        "Err.Clear",
        "doc.SaveAs2 args(1), SAVE_FORMAT",
        "If Err.Number <> 0 Then",
        "  doc.Close False",
        "  word.Quit",
        "  WScript.Quit 4",
        "End If",
        "doc.Close False",
        "word.Quit",
        "WScript.Quit 0",
    };
    std::string out;
    for (std::string_view line : lines) {
        std::string text(line);
        // The placeholder is 11 characters long, the count that replace() takes out. For "pdf" the
        // line becomes "doc.SaveAs2 args(1), 17".
        if (const auto at = text.find("SAVE_FORMAT"); at != std::string::npos)
            text.replace(at, 11, std::to_string(saveFormat));
        out += text;
        out += "\r\n";
    }
    return out;
}

std::string convert_with_word(std::string_view format, const fs::path &input, const fs::path &output)
{
    const fs::path cscript = system_program_path("cscript.exe");
    if (cscript.empty())
        return "cscript.exe not found in the system directory";

    // The folder of the output must exist already, since opening the script file does not create
    // it. The helper files have fixed names, so two conversions must not share a folder.
    const fs::path folder = output.parent_path();
    const fs::path script = folder / "tf_msword.vbs";
    {
        // The stream lives in a scope of its own, so the script is flushed and closed before
        // cscript opens it. Binary mode keeps the CR LF line ends as they are.
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        if (!out)
            return "cannot write the VBScript file";
        out << word_script(format);
    }
    // In seconds. Below, //B suppresses prompts that nobody could answer, and the last three
    // arguments arrive in the script as args(0) to args(2): input, output, pid file.
    const std::int32_t timeout = env_int("FOLIOKNIT_MSWORD_TIMEOUT", 300);
    // The paths travel as arguments; the script text holds none of them.
    const ProcessOutcome outcome = run_process({cscript.string(), "//B", "//Nologo", script.string(),
                                                fs::absolute(input).string(), fs::absolute(output).string(),
                                                (folder / "tf_msword.pid").string()},
                                               folder / "tf_msword.err", timeout);
    // Done before the outcome is examined, so the script is removed on success, failure and
    // time-out alike.
    std::error_code ignored;
    fs::remove(script, ignored);

    if (!outcome.started)
        return "could not start cscript.exe";
    if (outcome.timedOut)
        return fmt::format("Word did not finish within {} s (FOLIOKNIT_MSWORD_TIMEOUT) and was stopped{}", timeout,
                           "; the hidden WINWORD.EXE it started could not be identified and may still be running");
    // Codes 2 to 4 are those set by word_script(); any other number is passed on as it is.
    switch (outcome.exitCode) {
    case 0: return {};
    case 2: return "could not start Word (CreateObject failed)";
    case 3: return "Word could not open the document";
    case 4: return "Word could not save the document";
    default: return fmt::format("cscript exited with code {}", outcome.exitCode);
    }
}

} // namespace folioknit::docx
