// SPDX-License-Identifier: GPL-3.0-or-later
// The one source of the library that makes a shared precompiled header: the header is all
// it compiles.
