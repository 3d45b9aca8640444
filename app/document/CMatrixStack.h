// A composite transform built step by step: each push acts on points before the ones
// pushed earlier.
#pragma once

#include "app/document/CMatrix.h"

#include <deque>

namespace ttm {

class CMatrixStack
{
public:
    /// The identity, nothing saved.
    CMatrixStack() = default;

    const CMatrix& current() const { return m_current; }

    /// Forgets every saved matrix; the current one becomes the identity.
    void reset();
    /// Saves the current matrix and post-multiplies it by `m`.
    void push(const CMatrix& m);

private:
    CMatrix m_current;
    std::deque<CMatrix> m_saved;
};

} // namespace ttm
