#pragma once
// Owning typed pointer containers: an array and a list that delete their
// elements when emptied or destroyed. A null entry is allowed and skipped.
// Adding hands an element over; removing a single element (RemoveAt,
// RemoveHead, RemoveTail, SetAt) hands the old element back to the caller,
// who then owns it. Neither container can be copied: owners copy element by
// element themselves.
#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T>
class CAutoPtrArray {
  public:
    CAutoPtrArray() = default;
    CAutoPtrArray(const CAutoPtrArray&) = delete;
    CAutoPtrArray& operator=(const CAutoPtrArray&) = delete;
    virtual ~CAutoPtrArray() { RemoveAll(); }

    int GetSize() const { return static_cast<int>(items_.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return items_.empty(); }

    // Element i; an index outside the array throws std::invalid_argument.
    T* GetAt(int i) const { return items_[Check(i)].get(); }
    T* operator[](int i) const { return GetAt(i); }

    // Appends an element and answers its index.
    int Add(std::unique_ptr<T> p) {
        items_.push_back(std::move(p));
        return GetUpperBound();
    }
    // Replaces element i and hands the old one back.
    std::unique_ptr<T> SetAt(int i, std::unique_ptr<T> p) {
        return std::exchange(items_[Check(i)], std::move(p));
    }
    // Like SetAt, growing the array with null entries to reach i.
    std::unique_ptr<T> SetAtGrow(int i, std::unique_ptr<T> p) {
        if (i < 0) throw std::invalid_argument("negative index");
        if (i >= GetSize()) items_.resize(static_cast<std::size_t>(i) + 1);
        return SetAt(i, std::move(p));
    }
    // Inserts before position i; at or past the end it appends.
    void InsertAt(int i, std::unique_ptr<T> p) {
        if (i < 0) throw std::invalid_argument("negative index");
        if (i >= GetSize()) {
            items_.push_back(std::move(p));
        } else {
            items_.insert(items_.begin() + i, std::move(p));
        }
    }
    // Takes element i out of the array and hands it back.
    std::unique_ptr<T> RemoveAt(int i) {
        std::unique_ptr<T> p = std::move(items_[Check(i)]);
        items_.erase(items_.begin() + i);
        return p;
    }
    // Deletes every element and empties the array, releasing its storage.
    void RemoveAll() {
        for (auto& p : items_) p.reset();
        std::vector<std::unique_ptr<T>>().swap(items_);
    }

    // Iteration over the elements (null entries included).
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;
        const_iterator() = default;
        explicit const_iterator(typename std::vector<std::unique_ptr<T>>::const_iterator it)
            : it_(it) {}
        T* operator*() const { return it_->get(); }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++it_;
            return old;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

      private:
        typename std::vector<std::unique_ptr<T>>::const_iterator it_;
    };
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

  protected:
    // Deletes the own elements and appends copies of the other's, made by the
    // element's copy constructor, in order. The copies are made first, so a
    // copy that fails leaves the array as it was; assigning the array to
    // itself keeps it.
    void AssignCopies(const CAutoPtrArray& other) {
        if (&other == this) return;
        std::vector<std::unique_ptr<T>> copies;
        copies.reserve(other.items_.size());
        for (const auto& p : other.items_) copies.push_back(p ? std::make_unique<T>(*p) : nullptr);
        RemoveAll();
        items_ = std::move(copies);
    }

  private:
    std::size_t Check(int i) const {
        if (i < 0 || i >= GetSize()) throw std::invalid_argument("index outside the array");
        return static_cast<std::size_t>(i);
    }
    std::vector<std::unique_ptr<T>> items_;
};

template <class T>
class CAutoPtrList {
    using Nodes = std::list<std::unique_ptr<T>>;

  public:
    // A place in the list; null (default) past the end.
    class POSITION {
      public:
        POSITION() = default;
        explicit operator bool() const { return valid_; }

      private:
        friend class CAutoPtrList;
        POSITION(typename Nodes::iterator it, bool valid) : it_(it), valid_(valid) {}
        typename Nodes::iterator it_{};
        bool valid_ = false;
    };

    CAutoPtrList() = default;
    CAutoPtrList(const CAutoPtrList&) = delete;
    CAutoPtrList& operator=(const CAutoPtrList&) = delete;
    virtual ~CAutoPtrList() { RemoveAll(); }

    int GetCount() const { return static_cast<int>(nodes_.size()); }
    bool IsEmpty() const { return nodes_.empty(); }

    POSITION AddHead(std::unique_ptr<T> p) {
        nodes_.push_front(std::move(p));
        return POSITION(nodes_.begin(), true);
    }
    POSITION AddTail(std::unique_ptr<T> p) {
        nodes_.push_back(std::move(p));
        return POSITION(std::prev(nodes_.end()), true);
    }
    // The head and tail elements; an empty list throws std::invalid_argument.
    T* GetHead() const { return NonEmpty().front().get(); }
    T* GetTail() const { return NonEmpty().back().get(); }

    POSITION GetHeadPosition() { return Position(nodes_.begin()); }
    POSITION GetTailPosition() {
        return nodes_.empty() ? POSITION() : POSITION(std::prev(nodes_.end()), true);
    }
    // The element at pos; pos moves to the next one (null past the tail).
    T* GetNext(POSITION& pos) {
        T* p = At(pos).get();
        pos = Position(std::next(pos.it_));
        return p;
    }
    // The element at pos; pos moves to the previous one (null before the head).
    T* GetPrev(POSITION& pos) {
        T* p = At(pos).get();
        pos = pos.it_ == nodes_.begin() ? POSITION() : POSITION(std::prev(pos.it_), true);
        return p;
    }
    T* GetAt(POSITION pos) { return At(pos).get(); }
    // The position of p, or null when the list does not hold it.
    POSITION Find(const T* p) {
        for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
            if (it->get() == p) return POSITION(it, true);
        }
        return POSITION();
    }

    // Take an element out of the list and hand it back.
    std::unique_ptr<T> RemoveHead() {
        std::unique_ptr<T> p = std::move(NonEmpty().front());
        nodes_.pop_front();
        return p;
    }
    std::unique_ptr<T> RemoveTail() {
        std::unique_ptr<T> p = std::move(NonEmpty().back());
        nodes_.pop_back();
        return p;
    }
    std::unique_ptr<T> RemoveAt(POSITION pos) {
        std::unique_ptr<T> p = std::move(At(pos));
        nodes_.erase(pos.it_);
        return p;
    }

    // Iteration from head to tail over the elements, for readers that do not
    // change the list.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;
        const_iterator() = default;
        explicit const_iterator(typename Nodes::const_iterator it) : it_(it) {}
        T* operator*() const { return it_->get(); }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++it_;
            return old;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

      private:
        typename Nodes::const_iterator it_;
    };
    const_iterator begin() const { return const_iterator(nodes_.begin()); }
    const_iterator end() const { return const_iterator(nodes_.end()); }

    // Deletes the tail element (the oldest entry of a cache); nothing when empty.
    void DeleteTail() {
        if (!nodes_.empty()) nodes_.pop_back();
    }
    // Deletes every element, head first.
    void RemoveAll() {
        while (!nodes_.empty()) nodes_.pop_front();
    }

  private:
    Nodes& NonEmpty() const {
        if (nodes_.empty()) throw std::invalid_argument("empty list");
        return const_cast<Nodes&>(nodes_);
    }
    POSITION Position(typename Nodes::iterator it) {
        return it == nodes_.end() ? POSITION() : POSITION(it, true);
    }
    std::unique_ptr<T>& At(POSITION pos) {
        if (!pos) throw std::invalid_argument("null position");
        return *pos.it_;
    }
    Nodes nodes_;
};
