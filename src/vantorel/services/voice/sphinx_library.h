#pragma once
#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <expected>
#include <string>

namespace vantorel {

// The pocketsphinx and sphinxbase functions the recogniser calls.
#define VANTOREL_SPHINX_FUNCTIONS(X)                                                                   \
    X(ps_args)                                                                                         \
    X(ps_init) X(ps_free) X(ps_start_utt) X(ps_process_raw) X(ps_get_hyp) X(ps_end_utt) X(cmd_ln_init) \
        X(cmd_ln_free_r) X(err_set_logfp)

struct SphinxLibrary {
#define VANTOREL_SPHINX_MEMBER(name) decltype(&::name) name = nullptr;
    VANTOREL_SPHINX_FUNCTIONS(VANTOREL_SPHINX_MEMBER)
#undef VANTOREL_SPHINX_MEMBER

    // pocketsphinx under `soname` (it brings sphinxbase, whose functions are
    // found through it), its functions resolved and its progress notes kept
    // off standard error; or why it could not be loaded.
    static std::expected<SphinxLibrary, std::string> open(const std::string& soname);
};

// The recogniser's library for the process, opened when listening first
// decodes rather than at start (with BLAS, LAPACK and Fortran's run time
// behind it). Opened once; thread-safe; a failure is logged once.
const std::expected<SphinxLibrary, std::string>& sphinxLibrary();

}  // namespace vantorel
