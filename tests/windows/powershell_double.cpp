// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// The Windows build of the powershell stand-in used by the tests: powershell.exe.
//
// It answers as the POSIX one does (tests/double/powershell_double.cpp), from files in the
// folder named by PSDOUBLE_DIR, where <query> is cpu, memory or disk:
//   <query>.txt     the listing written to standard output (nothing when missing), repeated
//                   <query>.txt-times times
//   <query>.sleep   seconds to wait before answering
//   <query>.stderr  text written to the error output, repeated <query>.stderr-times times
//   <query>.exit    the exit status (0 when missing)
// and it records what it was given:
//   <query>.args    its arguments after the program name, one per line, as CommandLineToArgvW
//                   splits its own command line
//   <query>.cmdline that command line as it came, in UTF-8
//   <query>.stdin   "null" when standard input is the NUL device, else "other"
//   <query>.start   the wall-clock time it started, in nanoseconds since 1970
//   <query>.exe     its own full path
//   <query>.console how many processes its console has, itself included (0: no console)
// Arguments that are not "-command" and one of the three texts give exit status 64.
//
// Faults, each turned on by its file (all optional, applied in this order after the listing):
//   <query>.close-stdout  close standard output, then go on running for the seconds it holds
//   <query>.terminate     end at once through TerminateProcess, with the exit code it holds
//   <query>.hang          never exit (standard output stays open unless closed above)
//   <query>.grandchild    leave behind a process that never ends (this program, run as
//                         "powershell -hold") and inherits the error output and, when the file
//                         holds "stdout", the standard output too
// and one more record:
//   <query>.handles       when <query>.list-handles exists: the file and pipe handles it held
//                         when it started, one "<value> <disk|char|pipe> [<role>]" a line, where
//                         the role is stdin, stdout, stderr, console (its own console) or
//                         directory (its current directory)
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include <shellapi.h>
#include <winternl.h>

#include "double_query.h"
#include "text/utf16.h"

namespace {

using hwsummary::narrow;
using hwsummary::wide;

std::string folder() {
    wchar_t dir[32768];
    const DWORD got = ::GetEnvironmentVariableW(L"PSDOUBLE_DIR", dir, 32768);
    return got > 0 && got < 32768 ? narrow(dir) : ".";
}

bool readFile(const std::string& path, std::string& content) {
    std::ifstream in(std::filesystem::path(wide(path)), std::ios::binary);
    if (!in) {
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(std::filesystem::path(wide(path)), std::ios::binary) << content;
}

// Raw bytes to a standard handle: no text-mode line-end conversion.
void writeHandle(DWORD which, const std::string& bytes) {
    const HANDLE handle = ::GetStdHandle(which);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        if (!::WriteFile(handle, bytes.data() + done, DWORD(bytes.size() - done), &wrote,
                         nullptr) ||
            wrote == 0) {
            return;
        }
        done += wrote;
    }
}

// The NUL device is a character device that is not a console.
bool stdinIsNullDevice() {
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return in != nullptr && in != INVALID_HANDLE_VALUE && ::GetFileType(in) == FILE_TYPE_CHAR &&
           !::GetConsoleMode(in, &mode);
}

// The two handles a process is given for itself rather than handed down: its console
// connection and its current directory, from its process parameters (after four 32-bit
// fields, the console handle comes first; the current directory's handle follows the
// console flags, three standard handles and the directory's path).
struct OwnHandles {
    HANDLE console;
    HANDLE currentDirectory;
};

OwnHandles ownHandles() {
    using QueryProcess = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (query == nullptr ||
        query(::GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0) {
        return {nullptr, nullptr};
    }
    void* const* fields =
        reinterpret_cast<void* const*>(basic.PebBaseAddress->ProcessParameters->Reserved2);
    return {fields[0], fields[7]};
}

// The handles of this process that refer to files, devices or pipes. Handle values are
// multiples of 4; the search stops well past the few a new process holds.
std::string fileHandles() {
    const HANDLE standard[] = {::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                               ::GetStdHandle(STD_ERROR_HANDLE)};
    const char* roles[] = {" stdin", " stdout", " stderr"};
    const OwnHandles own = ownHandles();
    std::string list;
    for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
        const HANDLE handle = reinterpret_cast<HANDLE>(value);
        ::SetLastError(NO_ERROR);
        const DWORD type = ::GetFileType(handle);
        if (type == FILE_TYPE_UNKNOWN) {
            continue;
        }
        list += std::to_string(value);
        list += type == FILE_TYPE_DISK ? " disk" : type == FILE_TYPE_CHAR ? " char" : " pipe";
        for (int i = 0; i < 3; ++i) {
            if (handle == standard[i]) {
                list += roles[i];
            }
        }
        if (handle == own.console) {
            list += " console";
        }
        if (handle == own.currentDirectory) {
            list += " directory";
        }
        list += '\n';
    }
    return list;
}

[[noreturn]] void hang() {
    for (;;) {
        ::Sleep(INFINITE);
    }
}

// This process's arguments as CommandLineToArgvW splits its command line, in UTF-8.
std::vector<std::string> arguments(const wchar_t* commandLine) {
    int argc = 0;
    wchar_t** wideArgv = ::CommandLineToArgvW(commandLine, &argc);
    std::vector<std::string> argv;
    for (int i = 0; wideArgv != nullptr && i < argc; ++i) {
        argv.push_back(narrow(wideArgv[i]));
    }
    ::LocalFree(wideArgv);
    return argv;
}

// Records what this run was given and how it started.
void recordStart(const std::string& base, const std::vector<std::string>& argv,
                 const wchar_t* commandLine, std::chrono::system_clock::duration started) {
    std::string text;
    if (readFile(base + ".list-handles", text)) {
        // Before this process opens anything of its own.
        const std::string handles = fileHandles();
        writeFile(base + ".handles", handles);
    }
    writeFile(base + ".start", psdouble::nanoseconds(started));
    writeFile(base + ".args", psdouble::argumentLines(argv));
    writeFile(base + ".cmdline", narrow(commandLine));
    writeFile(base + ".stdin", stdinIsNullDevice() ? "null" : "other");
    wchar_t self[32768];
    const DWORD selfLength = ::GetModuleFileNameW(nullptr, self, 32768);
    writeFile(base + ".exe", selfLength > 0 && selfLength < 32768 ? narrow(self) : "");
    DWORD consoleProcesses[64];
    writeFile(base + ".console", std::to_string(::GetConsoleProcessList(consoleProcesses, 64)));
}

// The error output in one write, however many times it repeats.
void writeError(const std::string& text, long times) {
    std::string all;
    for (long i = 0; i < times; ++i) {
        all += text;
    }
    writeHandle(STD_ERROR_HANDLE, all);
}

void writeOutput(const std::string& text) {
    writeHandle(STD_OUTPUT_HANDLE, text);
}

// Starts this program again as "-hold", with the error output and, if asked, the standard
// output as its own; the rest of its handles are NUL.
void leaveGrandchild(bool holdStdout) {
    wchar_t self[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
    if (length == 0 || length >= 32768) {
        return;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE nul =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inheritable, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = holdStdout ? ::GetStdHandle(STD_OUTPUT_HANDLE) : nul;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    for (const HANDLE handle : {startup.hStdOutput, startup.hStdError}) {
        ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    std::wstring commandLine = L"\"" + std::wstring(self, length) + L"\" -hold";
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                         nullptr, nullptr, &startup, &info)) {
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
    }
    ::CloseHandle(nul);
}

// The faults, then the exit status.
int finish(const std::string& base) {
    std::string text;
    if (readFile(base + ".close-stdout", text)) {
        ::CloseHandle(::GetStdHandle(STD_OUTPUT_HANDLE));
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(text.c_str())));
    }
    if (readFile(base + ".grandchild", text)) {
        leaveGrandchild(text == "stdout");
    }
    if (readFile(base + ".terminate", text)) {
        ::TerminateProcess(::GetCurrentProcess(),
                           static_cast<UINT>(std::strtoul(text.c_str(), nullptr, 10)));
    }
    if (readFile(base + ".hang", text)) {
        hang();
    }
    return readFile(base + ".exit", text) ? std::atoi(text.c_str()) : 0;
}

} // namespace

int main() {
    const auto started = std::chrono::system_clock::now().time_since_epoch();
    const wchar_t* commandLine = ::GetCommandLineW();
    const std::vector<std::string> argv = arguments(commandLine);
    if (argv.size() == 2 && argv[1] == "-hold") {
        hang(); // the grandchild of leaveGrandchild
    }
    const std::string query = psdouble::queryNamed(argv);
    const std::string base = folder() + "\\" + query;
    recordStart(base, argv, commandLine, started);
    if (query == "unknown") {
        writeHandle(STD_ERROR_HANDLE, "powershell double: unexpected arguments\n");
        return 64;
    }
    psdouble::answer(base, readFile, writeError, writeOutput);
    return finish(base);
}
