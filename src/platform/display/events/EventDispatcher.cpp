/*
 * Keeps listeners in lists, one per event type, and calls them when an event is dispatched. The
 * first addEventListener creates the table of lists; the dispatcher owns it, while handles refer
 * to it weakly and name their entry by id. While a list is being dispatched its entries vector
 * does not change size: additions wait in pending and removals only set a mark. When the outermost
 * dispatch of that type ends, settle applies both.
 */
#include "platform/display/events/EventDispatcher.h"

#include <algorithm>
#include <string>

namespace display {

namespace detail {

struct ListenerEntry {
    std::uint64_t id;
    int priority;
    EventListener fn;
    bool removed = false;
};

struct TypeList {
    std::string type;
    std::vector<ListenerEntry> entries;
    std::vector<ListenerEntry> pending;  // added while this list was being dispatched
    // Counts nested dispatches of this type: a listener may send the same type again, and only the
    // return to 0 allows entries to change.
    int dispatchDepth = 0;
    bool hasRemoved = false;

    void insert(ListenerEntry entry)
    {
        // Stops at the first entry of lower priority, so equal priorities keep the order of
        // adding: into 5, 0 a new 0 goes last and a new 3 between them.
        auto at = std::find_if(entries.begin(), entries.end(),
                               [&](const ListenerEntry& e) { return e.priority < entry.priority; });
        entries.insert(at, std::move(entry));
    }
    // Applies what was deferred while listeners ran.
    void settle()
    {
        if (hasRemoved) {
            std::erase_if(entries, [](const ListenerEntry& e) { return e.removed; });
            hasRemoved = false;
        }
        // Pending entries go in after the marked ones are gone, in the order they were added; one
        // removed while it waited is dropped here.
        for (auto& entry : pending)
            if (!entry.removed)
                insert(std::move(entry));
        pending.clear();
    }
};

struct ListenerTable {
    // unique_ptr: a list must not move while its listeners run and others are added.
    std::vector<std::unique_ptr<TypeList>> types;
    // Ids start at 1, so the 0 of a default ListenerHandle names no entry.
    std::uint64_t nextId = 1;
    int dispatchDepth = 0;

    TypeList* find(std::string_view type) const
    {
        for (auto& list : types)
            if (list->type == type)
                return list.get();
        return nullptr;
    }
    void markRemoved(TypeList& list, ListenerEntry& entry)
    {
        entry.removed = true;
        // Clearing the function destroys its captures, so this must not be called for a list whose
        // listeners may be running.
        entry.fn = nullptr;
        list.hasRemoved = true;
    }
    void remove(std::uint64_t id)
    {
        for (auto& list : types) {
            for (auto& entry : list->entries)
                if (entry.id == id && !entry.removed) {
                    if (list->dispatchDepth > 0) {
                        // The running loop holds references into entries: only mark.
                        entry.removed = true;
                        list->hasRemoved = true;
                    } else {
                        markRemoved(*list, entry);
                        list->settle();
                    }
                    // settle has erased the entry the loops stand on, so they must not go on.
                    return;
                }
            for (auto& entry : list->pending)
                if (entry.id == id)
                    entry.removed = true;
        }
    }
    void removeAll(TypeList& list)
    {
        for (auto& entry : list.entries) {
            entry.removed = true;
            list.hasRemoved = true;
        }
        for (auto& entry : list.pending)
            entry.removed = true;
        if (list.dispatchDepth == 0)
            list.settle();
    }
    bool contains(std::uint64_t id) const
    {
        for (auto& list : types) {
            for (auto& entry : list->entries)
                if (entry.id == id)
                    return !entry.removed;
            for (auto& entry : list->pending)
                if (entry.id == id)
                    return !entry.removed;
        }
        return false;
    }
};

} // namespace detail

void ListenerHandle::remove()
{
    if (auto table = table_.lock())
        table->remove(id_);
    table_.reset();
}

bool ListenerHandle::isActive() const
{
    auto table = table_.lock();
    return table && table->contains(id_);
}

ScopedListener& ScopedListener::operator=(ScopedListener&& other) noexcept
{
    if (this != &other) {
        // Ends the listener held so far before taking over the other's; the other is left with an
        // empty handle, so its destructor removes nothing.
        handle_.remove();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

EventDispatcher::~EventDispatcher() = default;

ListenerHandle EventDispatcher::addEventListener(std::string_view type, EventListener listener, int priority)
{
    if (!listeners_)
        listeners_ = std::make_shared<detail::ListenerTable>();
    auto& table = *listeners_;
    detail::TypeList* list = table.find(type);
    if (!list) {
        table.types.push_back(std::make_unique<detail::TypeList>());
        list = table.types.back().get();
        list->type = std::string(type);
    }
    detail::ListenerEntry entry{table.nextId++, priority, std::move(listener)};
    std::uint64_t id = entry.id;
    // Within a dispatch of this type the entry waits, since growing entries could move the
    // function that is running.
    if (list->dispatchDepth > 0)
        list->pending.push_back(std::move(entry));
    else
        list->insert(std::move(entry));
    return ListenerHandle(listeners_, id);
}

void EventDispatcher::removeEventListeners(std::string_view type)
{
    if (!listeners_)
        return;
    if (auto* list = listeners_->find(type))
        listeners_->removeAll(*list);
}

void EventDispatcher::removeEventListeners()
{
    if (!listeners_)
        return;
    for (auto& list : listeners_->types)
        listeners_->removeAll(*list);
}

bool EventDispatcher::hasEventListener(std::string_view type) const
{
    if (!listeners_)
        return false;
    auto* list = listeners_->find(type);
    if (!list)
        return false;
    // Entries removed during a running dispatch are still in the list, so the mark decides, not
    // the list's size.
    for (auto& entry : list->entries)
        if (!entry.removed)
            return true;
    return false;
}

void EventDispatcher::dispatchEvent(Event& event)
{
    // A target set earlier, by setTarget or a previous dispatch, is kept.
    if (!event.target_)
        event.target_ = this;
    invokeListeners(event);
}

void EventDispatcher::dispatchEventWith(std::string type, Bubbles bubbles, EventData data)
{
    Event event(std::move(type), bubbles, std::move(data));
    dispatchEvent(event);
}

bool EventDispatcher::invokeListeners(Event& event)
{
    if (!listeners_)
        return event.stopsPropagation_;
    // Keeps the table alive should a listener destroy this dispatcher.
    auto table = listeners_;
    detail::TypeList* list = table->find(event.type_);
    if (!list)
        return event.stopsPropagation_;
    event.currentTarget_ = this;
    ++list->dispatchDepth;
    const std::size_t count = list->entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& entry = list->entries[i];
        if (entry.removed)
            continue;
        entry.fn(event);
        if (event.stopsImmediatePropagation_)
            break;
    }
    // From here on only the local table and the event are used, since a listener may have
    // destroyed this dispatcher.
    if (--list->dispatchDepth == 0)
        list->settle();
    return event.stopsPropagation_;
}

} // namespace display
