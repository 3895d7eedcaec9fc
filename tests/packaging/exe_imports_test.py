#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
"""Checks that hwsummary.exe runs on Windows 7: it imports from KERNEL32 and msvcrt alone, only
calls known to be on Windows 7 (the list below, of the calls in use), each by name, nothing
delay-loaded, and its PE header asks for no newer Windows. Reads the PE file's import
directory itself (layout: Microsoft's PE format documentation), so it checks 32-bit and 64-bit
programs alike.

    python3 exe_imports_test.py EXE

A new import fails this check until it is added below, after Microsoft's documentation of the
call has been read for the oldest Windows that has it.
"""
import struct
import sys
import unittest

# The calls hwsummary.exe and its static runtime (MinGW-w64's CRT, winpthreads, libstdc++,
# libgcc) import today, 64-bit and 32-bit, all on Windows 7. The newest are from Windows Vista:
# CancelIoEx, GetTickCount64 and the process-thread attribute list calls. The Rtl* unwind calls
# and __C_specific_handler (a forwarder to NTDLL) are those of 64-bit KERNEL32.
ALLOWED = {
    "kernel32.dll": set("""
        AddVectoredExceptionHandler CancelIoEx CloseHandle CreateEventA CreateEventW CreateFileW
        CreateNamedPipeW CreateProcessW CreateSemaphoreA CreateThread DeleteCriticalSection
        DeleteProcThreadAttributeList DuplicateHandle EnterCriticalSection ExitProcess
        FileTimeToSystemTime FormatMessageA FormatMessageW FreeLibrary GetConsoleMode
        GetCurrentProcess GetCurrentProcessId GetCurrentThread GetCurrentThreadId
        GetEnvironmentVariableW GetExitCodeProcess GetFileAttributesW GetHandleInformation
        GetLastError GetModuleHandleA GetModuleHandleW GetOverlappedResult GetProcAddress
        GetProcessAffinityMask GetProcessTimes GetStartupInfoA GetStdHandle
        GetSystemTimeAdjustment GetSystemTimeAsFileTime GetThreadContext GetThreadPriority
        GetThreadTimes GetTickCount64 InitializeCriticalSection InitializeProcThreadAttributeList
        IsDBCSLeadByteEx IsDebuggerPresent LeaveCriticalSection LoadLibraryA LoadLibraryW
        LocalFree MultiByteToWideChar OpenProcess OutputDebugStringA QueryPerformanceCounter
        QueryPerformanceFrequency RaiseException ReadConsoleW ReadFile ReleaseSemaphore
        RemoveVectoredExceptionHandler ResetEvent ResumeThread RtlCaptureContext
        RtlLookupFunctionEntry RtlUnwindEx RtlVirtualUnwind SetEvent SetLastError
        SetProcessAffinityMask SetSystemTime SetThreadContext SetThreadPriority
        SetUnhandledExceptionFilter Sleep SuspendThread TerminateProcess TlsAlloc TlsGetValue
        TlsSetValue TryEnterCriticalSection UpdateProcThreadAttribute VirtualProtect VirtualQuery
        WaitForMultipleObjects WaitForSingleObject WideCharToMultiByte WriteConsoleW WriteFile
        __C_specific_handler
        """.split()),
    "msvcrt.dll": set("""
        ___lc_codepage_func ___mb_cur_max_func __getmainargs __initenv
        __iob_func __mb_cur_max __p__acmdln __p__commode __p__fmode __set_app_type
        __setusermatherr _acmdln _amsg_exit _beginthreadex _cexit _close _commode _endthreadex
        _errno _fmode _initterm _iob _onexit _read _setjmp _setjmp3 _strdup _ultoa abort atoi
        calloc exit fprintf fputc fputs fputwc free fwrite fwprintf localeconv longjmp malloc
        memchr memcmp memcpy memmove memset printf realloc setlocale signal strchr strcmp
        strerror strlen strncmp vfprintf wcslen
        """.split()),
}
WINDOWS_7 = (6, 1)
IMAGE_DIRECTORY_ENTRY_IMPORT, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT = 1, 13


class PeFile:
    def __init__(self, data):
        self.data = data
        (pe_at,) = struct.unpack_from("<I", data, 0x3C)
        assert data[pe_at:pe_at + 4] == b"PE\0\0", "not a PE file"
        sections, opt_size = struct.unpack_from("<H12xH", data, pe_at + 6)
        opt = pe_at + 24
        self.pe32_plus = struct.unpack_from("<H", data, opt)[0] == 0x20B
        # Operating system and subsystem versions: the oldest Windows the loader accepts.
        os_major, os_minor, _, _, sub_major, sub_minor = struct.unpack_from("<6H", data, opt + 40)
        self.os_version, self.subsystem_version = (os_major, os_minor), (sub_major, sub_minor)
        self.dirs = opt + (112 if self.pe32_plus else 96)
        self.sections = [struct.unpack_from("<IIII", data, opt + opt_size + 40 * i + 8)
                         for i in range(sections)]

    def directory(self, index):
        return struct.unpack_from("<II", self.data, self.dirs + 8 * index)

    def at(self, rva):
        for vsize, start, raw_size, raw in self.sections:
            if start <= rva < start + max(vsize, raw_size):
                return raw + rva - start
        raise AssertionError(f"RVA {rva:#x} is in no section")

    def text(self, rva):
        at = self.at(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imports(self):
        """{dll name, lower case: [call names, '#N' for an import by ordinal]}."""
        found = {}
        rva, _ = self.directory(IMAGE_DIRECTORY_ENTRY_IMPORT)
        thunk, by_ordinal = ("<Q", 1 << 63) if self.pe32_plus else ("<I", 1 << 31)
        step = struct.calcsize(thunk)
        while rva:
            lookup, _, _, name, first = struct.unpack_from("<5I", self.data, self.at(rva))
            if not (lookup or name or first):
                break
            names = found.setdefault(self.text(name).lower(), [])
            entry = lookup or first
            while True:
                (value,) = struct.unpack_from(thunk, self.data, self.at(entry))
                if not value:
                    break
                names.append(f"#{value & 0xFFFF}" if value & by_ordinal
                             else self.text((value & 0x7FFFFFFF) + 2))
                entry += step
            rva += 20
        return found


class Windows7Imports(unittest.TestCase):
    exe = None

    @classmethod
    def setUpClass(cls):
        with open(cls.exe, "rb") as f:
            cls.pe = PeFile(f.read())

    def test_imports_only_known_windows_7_calls(self):
        imports = self.pe.imports()
        self.assertIn("kernel32.dll", imports)
        self.assertEqual(set(imports) - set(ALLOWED), set(), "DLLs beyond KERNEL32 and msvcrt")
        for dll, names in sorted(imports.items()):
            with self.subTest(dll=dll):
                self.assertEqual(sorted(set(names) - ALLOWED[dll]), [],
                                 f"calls from {dll} not known to be on Windows 7")

    def test_nothing_delay_loaded(self):
        self.assertEqual(self.pe.directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT)[1], 0)

    def test_header_accepts_windows_7(self):
        self.assertLessEqual(self.pe.os_version, WINDOWS_7, "operating system version")
        self.assertLessEqual(self.pe.subsystem_version, WINDOWS_7, "subsystem version")


if __name__ == "__main__":
    Windows7Imports.exe = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
