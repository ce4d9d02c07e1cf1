#pragma once

#include "inrwrite/InrStream.h"
#include "inrwrite/WriteOptions.h"
#include "inrwrite/WriterState.h"
#include "lens/Lens.h"

// What every writer writes with: the lens (read only), the user's choices,
// the running state of this INR file and the file itself. Writers take it and
// the index of the surface they write: WriteX(InrWriter&, int surface).
struct InrWriter {
    const Lens& lens;
    const WriteOptions& options;
    WriterState& state;
    InrStream& file;

    bool Annotated() const { return options.m_annotate != 0; }

    // Text written in the form the user chose: the annotated template or the
    // plain one, both given the same values (the compiler checks both).
    void Line(const char* annotated, const char* plain, ...) __attribute__((format(printf, 2, 4)))
    __attribute__((format(printf, 3, 4)));

    // The opening line of a new LUMARA entity (SURFACE, EDGES, FUNCTION ...),
    // written like Line() and counted: returns the entity's number, the one
    // the ".n" references of later lines count back from.
    int Entity(const char* annotated, const char* plain, ...) __attribute__((format(printf, 2, 4)))
    __attribute__((format(printf, 3, 4)));
    // An entity LUMARA numbers twice (an ideal lens); returns the second number.
    int DoubleEntity(const char* annotated, const char* plain, ...) __attribute__((format(printf, 2, 4)))
    __attribute__((format(printf, 3, 4)));

    // A comment line that only the annotated form holds.
    void Comment(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Surface i as this file sees it so far (a fresnel surface's base once
    // written); nullptr past the lens.
    const CODEVSurf* Surface(int i) const { return state.Surface(lens, i); }

    // REDEFINE COLOR of an object, when the user asked for consistent colours.
    void Colour();
};
