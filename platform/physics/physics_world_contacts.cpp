#include "platform/physics/physics_world_impl.h"

namespace volley {

std::vector<std::pair<std::uint64_t, std::uint64_t>> PhysicsWorld::Impl::PreviousPairs() const {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    for (std::uint32_t id = 0; id < slots.size(); ++id) {
        const ContactSet& set = contactSets[id];
        if (set.count == 0 || !placements[id].alive) {
            continue;
        }
        const auto add = [&](Partner partner) {
            if (placements[partner.id].alive && placements[partner.id].generation == partner.generation) {
                const std::uint64_t a = hot[id].serial;
                const std::uint64_t b = hot[partner.id].serial;
                pairs.emplace_back(std::min(a, b), std::max(a, b));
            }
        };
        std::for_each_n(set.partners, std::min(set.count, ContactSet::kInline), add);
        if (set.count > ContactSet::kInline) {
            std::for_each(spilledPartners[set.more - 1].begin(), spilledPartners[set.more - 1].end(), add);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

void PhysicsWorld::Impl::FindPartners(const Body& body, const CellRange& range) {
    const std::uint32_t id = body.id;
    const std::uint32_t mask = collidesWith[body.layer];
    // A deferred sphere's test is the one Overlaps makes for a sphere, from the placement's centre.
    const Vec3 centre(placements[id].pose.position);
    const double radius = placements[id].radius;
    partners.clear();
    // Whether `other` can overlap the body, from the hot records alone.
    const auto near = [&](std::uint32_t other) {
        const Hot& collider = hot[other];
        if (other == id || !collider.enabled || ((mask >> collider.layer) & 1u) == 0) {
            return false;
        }
        if (collider.filed == body.filed && collider.rigid && collider.serial < hot[id].serial) {
            return false;  // the older one records the pair
        }
        return !BoundsApart(body.bounds, collider.bounds);
    };
    const auto test = [&](std::uint32_t other) {
        const WorldShape& shape = shapes[other];
        if (body.deferred ? !shape.refused && physics_detail::OverlapsSphere(shape, centre, radius)
                          : physics_detail::Overlaps(shapes[id], shape)) {
            partners.push_back({other, owners[other].generation});
        }
    };
    const auto fallback = [&](std::uint32_t other) {
        if (near(other)) {
            test(other);
        }
    };
    grid.VisitFallback(mask, fallback);
    VisitOnce(grid, range, mask, near, test);
    if (!body.filed && (mask & unfiledLayers) != 0) {
        scratch.VisitFallback(mask, fallback);
        VisitOnce(scratch, range, mask, near, test);
    }
}

void PhysicsWorld::DetectContacts(std::vector<ContactEvent>& events) {
    Impl& impl = *_impl;
    ++impl.detections;
    impl.started.clear();
    // Who records a pair: a filed rigid body finds the filed colliders around it (of two rigid ones the
    // older records); an unfiled one finds the filed colliders around it and, of two unfiled ones, the older
    // records. A filed collider never sees an unfiled one, so each pair is recorded once, by the same body
    // from call to call while neither is re-filed or changes its rigid body.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> previousPairs;
    const bool lookUpAll = impl.recordersChanged;
    if (lookUpAll) {
        previousPairs = impl.PreviousPairs();
        impl.recordersChanged = false;
    }
    impl.ForgetLeftBodies();
    bool unfiledMeet = false;
    for (std::uint32_t layers = impl.unfiledLayers; layers != 0; layers &= layers - 1) {
        unfiledMeet = unfiledMeet || (impl.collidesWith[std::countr_zero(layers)] & impl.unfiledLayers) != 0;
    }
    std::vector<std::uint32_t> scratchFiled;
    if (unfiledMeet) {
        impl.SettleFor(impl.unfiledLayers);
        for (std::uint32_t layers = impl.unfiledLayers; layers != 0; layers &= layers - 1) {
            for (const std::uint32_t id : impl.unfiled[std::countr_zero(layers)]) {
                if (impl.hot[id].enabled) {
                    impl.slots[id].range = impl.grid.FilingRange(impl.hot[id].bounds);
                    impl.scratch.Insert(id, impl.hot[id].layer, impl.slots[id].range);
                    scratchFiled.push_back(id);
                }
            }
        }
    }
    // Serials below 2^32 pack into one sort key: b in the low `serialBits`, a above.
    const int serialBits = std::bit_width(impl.nextSerial);
    const bool packedKeys = serialBits <= 32;
    impl.NoteQuietLayers();
    const Impl::BodyCells cells = impl.MakeBodyCells();
    // First the bodies that may meet something, in slot order. Most balls fly in open space, and which of
    // them do is as good as random from one to the next: a branch on it would be mispredicted about as
    // often as not, so the test only decides whether the next id overwrites this one. Only the body at
    // hand changes its own bit of `holding`, so a bit read here is the one its turn below would read.
    std::vector<std::uint32_t>& due = impl.dueBodies;
    due.resize(impl.bodies.size() * 64);
    std::size_t dueCount = 0;
    for (std::size_t word = 0; word < impl.bodies.size(); ++word) {
        const std::uint64_t holdingBits = impl.holding[word];
        for (std::uint64_t bits = impl.bodies[word]; bits != 0; bits &= bits - 1) {
            const auto id = static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits));
            const Placement& placement = impl.placements[id];
            const bool holding = (holdingBits & bits & (0 - bits)) != 0;
            const bool alone = !holding & placement.deferred & placement.small &
                               ((impl.quietUnfiled >> placement.layer & 1u) != 0) &
                               cells.NothingNear(placement.pose.position.x, placement.pose.position.z);
            due[dueCount] = id;
            dueCount += alone ? 0 : 1;
        }
    }
    // Their cells, straight from their records without making the whole Body, and then each of them in
    // groups of one shape of range (a cell, two side by side, two above each other, four, any other) and,
    // within a group, by the range's first row: the loops over a range's rows and columns then run as
    // often from one body to the next, and the bodies after one another meet the same colliders. No body's
    // search reads what another's writes, so their order changes no set, and the events are sorted below.
    std::vector<Impl::Search>& searches = impl.searches;
    searches.resize(dueCount);
    const int rows = impl.grid.Settings().cellsZ + 1;  // a range's first row is 0 to cellsZ
    std::vector<std::uint32_t>& groups = impl.searchGroups;
    groups.resize(dueCount);
    for (std::size_t next = 0; next < dueCount; ++next) {
        Impl::Search& search = searches[next];
        search.id = due[next];
        const Placement& placement = impl.placements[search.id];
        if (placement.deferred) {
            const double radius = placement.radius;
            const double x = placement.pose.position.x;
            const double z = placement.pose.position.z;
            search.range = cells(x - radius, z - radius, x + radius, z + radius);
            search.filed = false;
        } else {
            const Hot& h = impl.hot[search.id];
            search.range = cells(h.bounds.min.x, h.bounds.min.z, h.bounds.max.x, h.bounds.max.z);
            search.filed = h.filed;
        }
        groups[next] = static_cast<std::uint32_t>(search.Shape() * rows + search.range.z0);
    }
    std::vector<Impl::Search>& grouped = impl.groupedSearches;
    GroupByKey(searches, groups, static_cast<std::size_t>(Impl::Search::kShapes * rows), impl.searchStarts,
               grouped);
    for (const Impl::Search& search : grouped) {
        const std::uint32_t id = search.id;
        const Placement& placement = impl.placements[id];
        const bool holding = (impl.holding[id / 64] >> (id % 64) & 1u) != 0;
        const bool filed = search.filed;
        const CellRange& range = search.range;
        if (!holding && impl.NothingListed(placement.layer, filed, range)) {
            continue;
        }
        impl.FindPartners(impl.BodyOf(id), range);
        if (impl.partners.empty()) {
            if (holding) {
                impl.EmptySet(id);
            }
            continue;
        }
        ContactSet& set = impl.contactSets[id];
        const std::uint32_t held = set.count;
        // The set needs no rewrite when it held exactly these partners (most steps of a ball resting
        // against a block).
        bool same = !lookUpAll && impl.partners.size() == held;
        const std::uint64_t serial = set.serial;
        for (const Impl::Partner partner : impl.partners) {
            const std::uint64_t otherSerial = impl.hot[partner.id].serial;
            const std::uint64_t a = std::min(serial, otherSerial);
            const std::uint64_t b = std::max(serial, otherSerial);
            const bool old = lookUpAll ? std::binary_search(previousPairs.begin(), previousPairs.end(),
                                                            std::make_pair(a, b))
                                       : held != 0 && impl.SetHolds(set, partner);
            if (!old) {
                same = false;
                const std::uint64_t key = packedKeys ? a << serialBits | b : 0;
                impl.started.push_back(a == serial ? Pair{key, id, partner.id} : Pair{key, partner.id, id});
            }
        }
        if (!same) {
            impl.StoreSet(id, impl.partners);
        }
    }
    for (const std::uint32_t id : scratchFiled) {
        impl.scratch.Remove(id);
    }
    if (packedKeys) {
        SortByKey(impl.started, impl.sortSpace, 2 * serialBits);
    } else {
        const auto serials = [&](const Pair& pair) {
            return std::make_pair(impl.hot[pair.idA].serial, impl.hot[pair.idB].serial);
        };
        std::sort(impl.started.begin(), impl.started.end(),
                  [&](const Pair& x, const Pair& y) { return serials(x) < serials(y); });
    }
    for (const Pair& pair : impl.started) {
        ContactEvent event;
        event.kind = impl.placements[pair.idA].trigger || impl.placements[pair.idB].trigger
                         ? ContactKind::TriggerEnter
                         : ContactKind::ContactStart;
        const Impl::Owner& a = impl.owners[pair.idA];
        const Impl::Owner& b = impl.owners[pair.idB];
        event.a = {pair.idA + 1, a.generation};
        event.b = {pair.idB + 1, b.generation};
        event.userA = a.user;
        event.userB = b.user;
        events.push_back(event);
    }
}

}  // namespace volley
