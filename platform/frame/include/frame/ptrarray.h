#pragma once
// The owning array of interface pointers that every container of the command
// model keeps its children in. It holds one reference per stored element and
// grows by an eighth of its count (4 to 1024 slots) so that appending one by
// one stays cheap; removing never shrinks the buffer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "com/types.h"
#include "com/unknown.h"

template <class T>
class CComPtrArray {
  public:
    CComPtrArray() = default;
    CComPtrArray(const CComPtrArray&) = delete;
    CComPtrArray& operator=(const CComPtrArray&) = delete;
    virtual ~CComPtrArray() { SetSize(0); }

    LONG GetSize() const { return m_nSize; }
    LONG GetUpperBound() const { return m_nSize - 1; }
    LONG GetCapacity() const { return m_nMaxSize; }

    // A new reference to element i; null when i lies outside the array.
    ComPtr<T> GetAt(LONG i) const {
        if (i < 0 || i >= m_nSize) return nullptr;
        return ComPtr<T>(m_pData[i]);
    }
    // The element without a reference, for iteration within the owner.
    T* Peek(LONG i) const { return (i < 0 || i >= m_nSize) ? nullptr : m_pData[i]; }

    // Replaces element i; ignored when i lies outside the array.
    void SetAt(LONG i, T* p) {
        if (i < 0 || i >= m_nSize) return;
        if (p) p->AddRef();
        if (T* old = m_pData[i]) old->Release();
        m_pData[i] = p;
    }

    // Appends p and answers its index, or -1 when the array cannot grow.
    LONG Add(T* p) {
        LONG index = m_nSize;
        if (!SetSize(m_nSize + 1)) return -1;
        SetAt(index, p);
        return index;
    }

    // Stores p in n slots starting at i, moving later elements up; an index
    // at or past the end extends the array to i + n.
    bool InsertAt(LONG i, T* p, LONG n = 1) {
        if (i < 0 || n <= 0) return false;
        if (i >= m_nSize) {
            if (std::int64_t(i) + n > kMaxElements) return false;
            if (!SetSize(i + n)) return false;
        } else {
            LONG oldSize = m_nSize;
            if (std::int64_t(oldSize) + n > kMaxElements) return false;
            if (!SetSize(oldSize + n)) return false;
            std::memmove(m_pData + i + n, m_pData + i, sizeof(T*) * std::size_t(oldSize - i));
            std::fill(m_pData + i, m_pData + i + n, nullptr);
        }
        for (LONG k = i; k < i + n; ++k) SetAt(k, p);
        return true;
    }

    // Releases n elements from i and closes the gap; capacity stays.
    void RemoveAt(LONG i, LONG n = 1) {
        if (i < 0 || n <= 0 || i >= m_nSize) return;
        n = std::min<LONG>(n, m_nSize - i);
        for (LONG k = i; k < i + n; ++k) {
            if (T* old = std::exchange(m_pData[k], nullptr)) old->Release();
        }
        std::memmove(m_pData + i, m_pData + i + n, sizeof(T*) * std::size_t(m_nSize - i - n));
        std::fill(m_pData + m_nSize - n, m_pData + m_nSize, nullptr);
        m_nSize -= n;
    }

    void RemoveAll() { SetSize(0); }

    // Sets the element count. growBy other than -1 becomes the growth step
    // (0: automatic). Answers false, changing nothing, for a negative or too
    // large size or when memory runs out.
    bool SetSize(LONG newSize, LONG growBy = -1) {
        if (growBy != -1) m_nGrowBy = std::max<LONG>(growBy, 0);
        if (newSize < 0 || newSize > kMaxElements) return false;
        if (newSize == 0) {
            for (LONG k = 0; k < m_nSize; ++k) {
                if (T* old = std::exchange(m_pData[k], nullptr)) old->Release();
            }
            delete[] m_pData;
            m_pData = nullptr;
            m_nSize = m_nMaxSize = 0;
            return true;
        }
        if (!m_pData) {
            m_pData = new (std::nothrow) T*[std::size_t(newSize)]();
            if (!m_pData) return false;
            m_nSize = m_nMaxSize = newSize;
            return true;
        }
        if (newSize <= m_nMaxSize) {
            for (LONG k = newSize; k < m_nSize; ++k) {
                if (T* old = std::exchange(m_pData[k], nullptr)) old->Release();
            }
            for (LONG k = m_nSize; k < newSize; ++k) m_pData[k] = nullptr;
            m_nSize = newSize;
            return true;
        }
        LONG step = m_nGrowBy;
        if (step == 0) step = std::clamp<LONG>(m_nSize / 8, 4, 1024);
        std::int64_t wanted = std::max<std::int64_t>(std::int64_t(m_nMaxSize) + step, newSize);
        LONG newMax = LONG(std::min<std::int64_t>(wanted, kMaxElements));
        T** data = new (std::nothrow) T*[std::size_t(newMax)]();
        if (!data) return false;
        std::memcpy(data, m_pData, sizeof(T*) * std::size_t(m_nSize));
        delete[] m_pData;
        m_pData = data;
        m_nSize = newSize;
        m_nMaxSize = newMax;
        return true;
    }

    // Iteration over the raw elements (no references taken).
    T* const* begin() const { return m_pData; }
    T* const* end() const { return m_pData + m_nSize; }

  private:
    // Far more than any command file holds, and small enough that slot
    // arithmetic never overflows.
    static constexpr LONG kMaxElements = 1 << 24;

    LONG m_nSize = 0;
    LONG m_nMaxSize = 0;
    LONG m_nGrowBy = 0;
    T** m_pData = nullptr;
};
