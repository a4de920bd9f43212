// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A library that stands between the program and the C library's file calls and makes one
// of them fail on purpose, so that tests can see what an export does when the system fails
// at the worst moment. Loaded into a child with LD_PRELOAD (the fault then comes from the
// MODAL_FAULT variable), or linked into a test program, which arms it itself.
//
// A fault is "CALL WHEN ERRNO PREFIX": the WHEN-th call (counted from 1; 0 for every one)
// of CALL on a file whose path starts with PREFIX fails with ERRNO (a number). Several
// faults are separated by ";", each counting the calls it matches. CALL is one of:
//   open      open and openat, the path opened (O_TMPFILE ones: the folder);
//   tmpfile   only the opens with O_TMPFILE, as on a system without unnamed files;
//   write     write, the file the descriptor names;
//   fsync     fsync of a file;
//   dirsync   fsync of a folder;
//   linkat    linkat, the new name;
//   rename    rename and renameat, the new name;
//   fchown    fchown, the file the descriptor names.

extern "C" {
// Arms `fault` (replacing the one before, and starting its count again), or disarms with
// nullptr.
void modal_fault_arm(const char* fault);
// How many calls the armed fault has failed so far.
int modal_fault_hits();
}
