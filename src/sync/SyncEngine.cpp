/*
 * Keeps this book's contacts and one server address book in step over HTTP, using the server's
 * change listing, batched card fetches and conditional PUT and DELETE. run() checks the settings,
 * forgets what was recorded when the account changed, finds the collection, then repeats round()
 * while rounds send something. Each round reads the server's changes, merges them into the store
 * in one transaction through applyRemote() and removedRemote(), then sends local edits, deletions
 * and new contacts through upload() and deleteRemote(). The members m_items (href → SyncItem),
 * m_local, m_localByUid, m_hrefOfContact and m_counts are shared by all these methods and are
 * rebuilt from the store at the start of each round. Cancellation is only noticed in report() and
 * in the client.
 */
#include "SyncEngine.h"

#include "SyncError.h"
#include "SyncMerge.h"
#include "data/Connection.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

// Caps the passes in run(): a pass that sent anything asks for another, and the cap ends the loop
// when uploads keep reporting as sent.
constexpr int kMaxRounds = 3;
// How often upload() re-sends one card after a 412 or 404 and a merge with the server's current
// card before it gives up for this sync.
constexpr int kMaxAttempts = 4;

// Content-Type of every card sent with PUT.
const QByteArray kCardType = QByteArrayLiteral("text/vcard; charset=utf-8");

// Any 2xx status, e.g. 201 or 204, counts as success.
bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// Name used in messages: first and last name joined and trimmed, so only "Doe" gives "Doe"; with
// both empty it falls back to the company name, which may be empty too.
QString cardName(const SyncFields& fields)
{
    QString name = (fields.value(QStringLiteral("FirstName")) + u' ' + fields.value(QStringLiteral("LastName"))).trimmed();
    return name.isEmpty() ? fields.value(QStringLiteral("CompanyName")) : name;
}

}  // namespace

// m_client is built from m_options after the move into it, so this relies on m_options being
// declared before m_client.
SyncEngine::SyncEngine(Connection& connection, SyncOptions options)
    : m_connection(connection),
      m_options(std::move(options)),
      m_store(connection),
      m_client(m_options.url, m_options.user, m_options.password)
{
    m_client.setTimeout(m_options.timeoutMs);
}

// The flag is not owned and may be null; passing it to the client as well lets requests in
// progress stop too.
void SyncEngine::setCancelFlag(const std::atomic_bool* cancel)
{
    m_cancel = cancel;
    m_client.setCancelFlag(cancel);
}

// Refreshes the request count and tells the listener before checking the flag, so the last
// progress shown matches the point where a Cancelled error is thrown.
void SyncEngine::report(const QString& phase)
{
    m_counts.requests = m_client.requests();
    if (m_progress)
        m_progress(m_counts, phase);
    if (m_cancel && m_cancel->load())
        throw SyncError(SyncError::Kind::Cancelled, QStringLiteral("The sync was cancelled."));
}

// Returns the counts gathered over all rounds; throws SyncError for settings, login, empty-server
// and cancellation cases.
SyncCounts SyncEngine::run()
{
    // An invalid or empty address, or a scheme such as ftp, stops the sync before anything is read
    // or stored.
    if (!m_options.url.isValid() || m_options.url.isEmpty() ||
        (m_options.url.scheme() != QLatin1String("http") && m_options.url.scheme() != QLatin1String("https")))
        throw SyncError(SyncError::Kind::Settings,
                        QStringLiteral("No address book is set: give its address (http:// or https://) in Tools → "
                                       "Sync Settings."));
    m_store.requireTables();
    // Stored fully encoded so the comparison with the recorded "Url" always uses the same form.
    const QString url = m_options.url.toString(QUrl::FullyEncoded);
    // The reset runs in one transaction and is rolled back on any failure, so the items and the
    // recorded state are never left half cleared.
    if (m_store.state(QStringLiteral("Url")) != url || m_store.state(QStringLiteral("User")) != m_options.user) {
        // Another address book: nothing recorded of the last one holds for it.
        m_store.begin();
        try {
            m_store.clearItems();
            for (const char* name : {"Collection", "SyncToken", "CTag"})
                m_store.setState(QString::fromLatin1(name), QString());
            m_store.setState(QStringLiteral("Url"), url);
            m_store.setState(QStringLiteral("User"), m_options.user);
            m_store.commit();
        } catch (...) {
            m_store.rollback();
            throw;
        }
    }
    report(QStringLiteral("Connecting"));
    // Discovery only happens when no collection is recorded; the found address is stored so later
    // syncs skip it.
    const QString known = m_store.state(QStringLiteral("Collection"));
    m_collection = known.isEmpty() ? m_client.discover() : QUrl(known);
    if (known.isEmpty())
        m_store.setState(QStringLiteral("Collection"), m_collection.toString(QUrl::FullyEncoded));
    for (int i = 0; i < kMaxRounds; ++i)
        if (!round())
            break;
    // What waits for the person, as the last pass left it (SyncStore::conflicts() lists the same).
    m_counts.conflicts = 0;
    // Counts only conflicts whose contact still exists here.
    for (const SyncItem& item : std::as_const(m_items))
        if (!item.conflict.isEmpty() && item.contactId && m_local.contains(*item.contactId))
            ++m_counts.conflicts;
    report(QStringLiteral("Done"));
    return m_counts;
}

// True when the contact is already paired with a server card in the current maps.
bool SyncEngine::hasItemFor(qint64 contactId) const
{
    return m_hrefOfContact.contains(contactId);
}

// Starts from the local fields and lays each recorded conflict value over them, an empty value
// removing the field: local Phone "1" with conflict Phone → "2" gives Phone "2". Comparing the
// result with item.base thus shows only local edits, not unresolved conflicts.
SyncFields SyncEngine::serverVersion(const SyncItem& item, const SyncFields& local) const
{
    SyncFields version = local;
    for (auto it = item.conflict.cbegin(); it != item.conflict.cend(); ++it) {
        if (it.value().isEmpty())
            version.remove(it.key());
        else
            version.insert(it.key(), it.value());
    }
    return version;
}

// One pass: the server's changes down, this book's up. True when something went up, so that the
// next pass lists again and the stored token comes after this sync's own changes.
bool SyncEngine::round()
{
    // The server answers the listing while this book's side is read.
    const QString token = m_store.state(QStringLiteral("SyncToken"));
    m_client.sendSyncCollection(m_collection, token);
    // Items and contacts are read again each round, since the last round's merges and uploads
    // changed them.
    m_items = m_store.items();
    m_local = m_store.contacts();
    m_localByUid.clear();
    m_hrefOfContact.clear();
    // Index for pairing unknown server cards with existing contacts; where two contacts share a
    // UID, the last one inserted wins.
    for (const LocalContact& contact : std::as_const(m_local))
        m_localByUid.insert(contact.uid, contact.id);
    for (const SyncItem& item : std::as_const(m_items))
        if (item.contactId)
            m_hrefOfContact.insert(*item.contactId, item.href);

    // 1. What changed on the server.
    report(QStringLiteral("Listing the address book"));
    // No listing means the token was refused. A stored token is retried as a full listing; failing
    // that, an unchanged non-empty ctag gives an empty listing, and otherwise every card is
    // listed.
    std::optional<DavClient::Listing> listing = m_client.syncCollection(m_collection, token);
    bool full = !listing || listing->full;
    QString ctag;
    if (!listing) {
        if (!token.isEmpty())
            listing = m_client.syncCollection(m_collection, QString());  // the token is too old
        if (!listing) {
            ctag = m_client.ctag(m_collection);
            if (!ctag.isEmpty() && ctag == m_store.state(QStringLiteral("CTag")))
                listing = DavClient::Listing{{}, {}, {}, false};  // nothing changed there
            else
                listing = m_client.listAll(m_collection);
        }
        full = listing->full;
    }

    QStringList removed = listing->removed;
    QStringList toFetch;
    QHash<QString, QString> listedEtags;
    // A card is fetched when its href is new, its listed ETag is empty (no way to tell it is
    // unchanged) or its ETag differs from the stored one.
    for (const DavClient::Entry& entry : std::as_const(listing->changed)) {
        listedEtags.insert(entry.href, entry.etag);
        const auto item = m_items.constFind(entry.href);
        if (item == m_items.cend() || entry.etag.isEmpty() || item->etag != entry.etag)
            toFetch.append(entry.href);
    }
    int synced = 0;
    for (const SyncItem& item : std::as_const(m_items))
        if (item.contactId)
            ++synced;
    // A full listing names every card, so any stored item it does not name is gone from the
    // server.
    if (full)
        for (const SyncItem& item : std::as_const(m_items))
            if (!listedEtags.contains(item.href))
                removed.append(item.href);
    // A server that suddenly holds nothing, or lacks most of what was synced (an emptied or replaced
    // account, a wrong address, a server that lost its data), is not mirrored: the contacts here
    // would go. Single deletions, the everyday case, go through.
    int goneHere = 0;
    for (const QString& href : std::as_const(removed))
        if (const auto item = m_items.constFind(href); item != m_items.cend() && item->contactId)
            ++goneHere;
    // With 30 synced cards, 16 gone gives 16 ≥ 10 and 32 > 30, so the server counts as emptied; 9
    // of 20 gone does not; 5 of 5 gone does. Nothing synced never counts.
    const bool emptied = synced > 0 && ((full && listedEtags.isEmpty()) || goneHere == synced ||
                                        (goneHere >= 10 && goneHere * 2 > synced));
    if (emptied) {
        // Ask throws before any change here; SendAgain forgets every pairing so each local contact
        // goes up as new; DeleteHere goes on and mirrors the deletions.
        switch (m_options.emptyServer) {
            case SyncOptions::EmptyServer::Ask:
                throw SyncError(SyncError::Kind::EmptyServer,
                                QStringLiteral("The address book on the server no longer holds %1 of the %2 "
                                               "contact(s) synced with it before. Nothing was changed here. Choose "
                                               "whether to delete them here too or to send them to the server again.")
                                    .arg(goneHere)
                                    .arg(synced));
            case SyncOptions::EmptyServer::SendAgain:
                m_store.clearItems();
                m_items.clear();
                m_hrefOfContact.clear();
                removed.clear();
                break;
            case SyncOptions::EmptyServer::DeleteHere:
                break;
        }
    }

    // 2. Their cards, in batches.
    QList<DavClient::Entry> fetched;
    // m_options.batch must be above zero or this loop never advances.
    for (qsizetype i = 0; i < toFetch.size(); i += m_options.batch) {
        report(QStringLiteral("Receiving cards"));
        const QList<DavClient::Entry> batch = m_client.multiget(m_collection, toFetch.mid(i, m_options.batch));
        for (const DavClient::Entry& entry : batch) {
            // A card listed but missing when fetched is handled as deleted there; other failed
            // statuses are passed over.
            if (entry.status == 404)
                removed.append(entry.href);
            else if (isSuccess(entry.status))
                fetched.append(entry);
        }
    }

    // 3. Into this book, all in one transaction.
    const bool changedThere = !fetched.isEmpty() || !removed.isEmpty() ||
                              (emptied && m_options.emptyServer == SyncOptions::EmptyServer::SendAgain);
    report(QStringLiteral("Merging"));
    if (changedThere)
        m_store.begin();
    try {
        for (const DavClient::Entry& entry : std::as_const(fetched)) {
            // A card without an ETag, an oversized card or one that does not parse is skipped and
            // marks the downloads as incomplete.
            if (entry.etag.isEmpty()) {
                m_counts.problems.append(QStringLiteral("The server sent the card %1 without an ETag; it was left as it "
                                                        "is until the server gives one.")
                                             .arg(entry.href));
                m_failedDownloads = true;
                continue;
            }
            if (entry.data.size() > m_options.maxCardBytes) {
                m_counts.problems.append(QStringLiteral("The card %1 is larger than %2 MB; it was left on the server as "
                                                        "it is and nothing here was changed for it.")
                                             .arg(entry.href)
                                             .arg(m_options.maxCardBytes >> 20));
                m_failedDownloads = true;
                continue;
            }
            SyncCard card;
            try {
                card = SyncCard::read(entry.data);
            } catch (const SyncError& error) {
                m_counts.problems.append(QStringLiteral("%1 (%2)").arg(error.message(), entry.href));
                m_failedDownloads = true;
                continue;
            }
            applyRemote(entry.href, entry.etag, card);
        }
        // Removals run after the fetched cards, so a 404 found during fetching is applied here
        // too.
        for (const QString& href : std::as_const(removed))
            removedRemote(href);
        if (changedThere)
            m_store.commit();
    } catch (...) {
        if (changedThere)
            m_store.rollback();
        throw;
    }
    // Only a complete pass may move the token on: a card passed over is asked for again next time.
    if (!m_failedDownloads && !listing->syncToken.isEmpty() && listing->syncToken != token)
        m_store.setState(QStringLiteral("SyncToken"), listing->syncToken);

    // 4. This book's changes up (read again where the server's changes came in).
    bool sent = false;
    // Re-read only when this pass wrote to the store; otherwise the maps read at the start still
    // hold.
    if (changedThere) {
        m_items = m_store.items();
        m_local = m_store.contacts();
        m_hrefOfContact.clear();
        for (const SyncItem& item : std::as_const(m_items))
            if (item.contactId)
                m_hrefOfContact.insert(*item.contactId, item.href);
    }
    // Over a copy: sending changes m_items (an answered deletion takes its item out).
    const QHash<QString, SyncItem> items = m_items;
    for (const SyncItem& item : items) {
        // An item without a contact is a card whose contact was deleted here, so the card is
        // deleted on the server.
        if (!item.contactId) {
            report(QStringLiteral("Sending changes"));
            deleteRemote(item);
            sent = true;
            continue;
        }
        const auto local = m_local.constFind(*item.contactId);
        if (local == m_local.cend())
            continue;
        // Sent only when the local fields differ from the last card known from the server.
        if (serverVersion(item, local->fields) != item.base) {
            report(QStringLiteral("Sending changes"));
            upload(item, false);
            sent = true;
        }
    }
    QList<qint64> fresh;
    for (const LocalContact& contact : std::as_const(m_local))
        if (!hasItemFor(contact.id))
            fresh.append(contact.id);
    // New contacts go up in order of their ids, so repeated syncs send them in the same order.
    std::sort(fresh.begin(), fresh.end());
    for (qint64 id : std::as_const(fresh)) {
        report(QStringLiteral("Sending new contacts"));
        SyncItem item;
        item.contactId = id;
        item.uid = m_local.value(id).uid;
        // The card's name is its UID where that is a plain name, as most clients do.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._@-]{1,200}$"));
        const QString name = plain.match(item.uid).hasMatch() ? item.uid : QUuid::createUuid().toString(QUuid::WithoutBraces);
        QUrl url = m_collection;
        const QString folder = m_collection.path(QUrl::FullyDecoded);
        // Joins with exactly one slash: path "/dav/book" gives "/dav/book/abc-123.vcf".
        url.setPath(folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + name + QStringLiteral(".vcf"));
        item.href = m_client.normalHref(url.toString(QUrl::FullyEncoded));
        upload(item, true);
        sent = true;
    }
    // The ctag is stored only when nothing went up, since an upload would leave the stored ctag
    // behind the server's.
    if (!ctag.isEmpty() && !sent)
        m_store.setState(QStringLiteral("CTag"), ctag);
    // A cancelled sync asks for no further round.
    return sent && !(m_cancel && m_cancel->load());
}

// Brings one server card into this book. An unknown href is paired by UID with an unpaired contact
// (merged without a base) or creates a new contact; a known href is merged three-way against
// item.base. In every path that gets past the early returns, the item ends with the card's ETag,
// fields and kept lines and is saved.
void SyncEngine::applyRemote(const QString& href, const QString& etag, const SyncCard& card)
{
    auto found = m_items.find(href);
    if (found == m_items.end()) {
        SyncItem item;
        item.href = href;
        // A card without UID gets a random one, which goes to the server with the next upload of
        // this contact.
        item.uid = card.uid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : card.uid;
        item.etag = etag;
        item.base = card.fields;
        item.kept = card.kept;
        // 0 stands for no match, so contact ids are expected to be nonzero.
        const qint64 same = card.uid.isEmpty() ? 0 : m_localByUid.value(card.uid);
        // The contact must exist and not already be paired, so one contact is never tied to two
        // cards.
        if (same && !hasItemFor(same) && m_local.contains(same)) {
            // Known on both sides already (an earlier export or import): merged without a base.
            const SyncMerge merge = SyncMerge::merge(std::nullopt, m_local[same].fields, card.fields);
            if (merge.local != m_local[same].fields) {
                m_store.update(same, merge.local);
                ++m_counts.merged;
            }
            item.contactId = same;
            item.conflict.clear();
            for (auto it = merge.conflicts.cbegin(); it != merge.conflicts.cend(); ++it)
                item.conflict.insert(it.key(), it.value().second);
            m_local[same].fields = merge.local;
        } else {
            item.contactId = m_store.create(card.fields, item.uid);
            ++m_counts.received;
        }
        m_hrefOfContact.insert(*item.contactId, href);
        m_store.saveItem(item);
        m_items.insert(href, item);
        return;
    }
    SyncItem& item = *found;
    if (!item.contactId) {
        // Deleted here, changed there: the edit stays.
        if (item.etag == etag)
            return;
        item.contactId = m_store.create(card.fields, item.uid);
        ++m_counts.received;
    } else {
        const std::optional<LocalContact> local = m_store.contact(*item.contactId);
        // The paired contact is gone from the store; the item is left as it was.
        if (!local)
            return;
        const SyncFields serverWas = item.base;
        // Earlier conflict fields are passed in so the merge still treats them as conflicting.
        const SyncMerge merge = SyncMerge::merge(item.base, local->fields, card.fields, item.conflict.keys());
        if (merge.local != local->fields) {
            m_store.update(*item.contactId, merge.local);
            // Uses the conflicts from before this merge: if this book had edits against the old
            // base, the change counts as merged, otherwise as simply received.
            if (serverVersion(item, local->fields) != serverWas)
                ++m_counts.merged;
            else
                ++m_counts.received;
        }
        item.conflict.clear();
        for (auto it = merge.conflicts.cbegin(); it != merge.conflicts.cend(); ++it)
            item.conflict.insert(it.key(), it.value().second);
        m_local[*item.contactId].fields = merge.local;
    }
    // The new base is the server's card, so later local edits are measured against what the server
    // now holds.
    item.etag = etag;
    item.base = card.fields;
    item.kept = card.kept;
    if (!card.uid.isEmpty())
        item.uid = card.uid;
    m_store.saveItem(item);
}

// Handles a card deleted on the server: the local contact goes too, unless it was edited here or
// has open conflicts.
void SyncEngine::removedRemote(const QString& href)
{
    const auto found = m_items.constFind(href);
    if (found == m_items.cend())
        return;
    const SyncItem item = *found;
    if (item.contactId) {
        const std::optional<LocalContact> local = m_store.contact(*item.contactId);
        if (local && (serverVersion(item, local->fields) != item.base || !item.conflict.isEmpty())) {
            // Deleted there, changed here: the edit stays and goes up again as a new card.
            SyncItem again = item;
            // With no ETag the upload creates the card again, and the empty base makes the contact
            // differ from it so it is sent.
            again.etag.clear();
            again.conflict.clear();
            again.base.clear();
            m_store.saveItem(again);
            m_items.insert(href, again);
            return;
        }
        // A contact already gone here is not counted.
        if (local) {
            m_store.remove(*item.contactId);
            ++m_counts.deletedHere;
        }
    }
    m_store.removeItem(href);
    m_items.remove(href);
}

// Fetches one card alone; returns nothing unless that exact href came back with a 2xx status.
std::optional<DavClient::Entry> SyncEngine::fetch(const QString& href)
{
    const QList<DavClient::Entry> entries = m_client.multiget(m_collection, {href});
    for (const DavClient::Entry& entry : entries)
        if (entry.href == href && isSuccess(entry.status))
            return entry;
    return std::nullopt;
}

// Each attempt reads the contact again, since a merge in the previous attempt may have changed it;
// a contact gone from the store stops the upload silently.
void SyncEngine::upload(SyncItem item, bool isNew)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::optional<LocalContact> local = m_store.contact(*item.contactId);
        if (!local)
            return;
        // An item whose card is gone from the server (etag cleared) goes up as new.
        const bool create = isNew || item.etag.isEmpty();
        const SyncFields version = serverVersion(item, local->fields);
        const QByteArray card = SyncCard::write(version, item.uid, item.kept);
        QHash<QByteArray, QByteArray> headers{{"Content-Type", kCardType}};
        // A new card uses If-None-Match: * so an existing card at that href is not overwritten; an
        // update uses If-Match so a card changed there meanwhile is refused with 412.
        if (create)
            headers.insert("If-None-Match", "*");
        else
            headers.insert("If-Match", item.etag.toUtf8());
        const DavClient::Response response = m_client.request("PUT", m_client.resolve(item.href), card, headers);
        if (isSuccess(response.status)) {
            // The base becomes exactly the version sent, so the next round sees no change until
            // one is made here.
            item.etag = QString::fromUtf8(response.etag);
            item.base = version;
            m_store.saveItem(item);
            m_items.insert(item.href, item);
            ++m_counts.sent;
            return;
        }
        if (response.status == 412 || (response.status == 404 && !create)) {
            // Someone changed (or took, or deleted) the card meanwhile: merge with what is there now.
            const std::optional<DavClient::Entry> current = fetch(item.href);
            // The card cannot be fetched, so the next attempt creates it again.
            if (!current) {
                item.etag.clear();
                isNew = true;
                continue;
            }
            SyncCard remote;
            try {
                remote = SyncCard::read(current->data);
            } catch (const SyncError& error) {
                m_counts.problems.append(QStringLiteral("%1 (%2)").arg(error.message(), item.href));
                return;
            }
            m_store.begin();
            try {
                // A create that met an existing card this book never paired: merged without a base
                // and paired with it.
                if (create && !m_items.contains(item.href)) {
                    // Taken by a card this book has not met: known on both sides from now on.
                    const SyncMerge merge = SyncMerge::merge(std::nullopt, local->fields, remote.fields);
                    if (merge.local != local->fields)
                        m_store.update(*item.contactId, merge.local);
                    item.conflict.clear();
                    for (auto it = merge.conflicts.cbegin(); it != merge.conflicts.cend(); ++it)
                        item.conflict.insert(it.key(), it.value().second);
                    item.etag = current->etag;
                    item.base = remote.fields;
                    item.kept = remote.kept;
                    m_store.saveItem(item);
                    m_items.insert(item.href, item);
                } else {
                    // Inserted first so applyRemote() finds the item and merges against its base.
                    m_items.insert(item.href, item);
                    applyRemote(item.href, current->etag, remote);
                }
                m_store.commit();
            } catch (...) {
                m_store.rollback();
                throw;
            }
            // The next attempt updates with the merged fields and the fetched ETag.
            item = m_items.value(item.href);
            isNew = false;
            continue;
        }
        // Refused rights end the whole sync rather than failing every card in turn.
        if (response.status == 401 || response.status == 403)
            throw SyncError(SyncError::Kind::Login,
                            QStringLiteral("The server refused to store the card of %1 (HTTP %2): check the user name, "
                                           "the password and the rights on the address book.")
                                .arg(cardName(local->fields))
                                .arg(response.status));
        // Any other refusal leaves the item as it is, so the card is tried again next sync.
        m_counts.problems.append(QStringLiteral("The server refused the card of %1 (HTTP %2); it stays here and is sent "
                                                "again next time.")
                                     .arg(cardName(local->fields))
                                     .arg(response.status));
        return;
    }
    // Reached only when all attempts ended in a conflict that was merged.
    m_counts.problems.append(
        QStringLiteral("The card %1 kept changing on the server while it was sent; it is sent again next time.")
            .arg(item.href));
}

// Deletes the server card of a contact deleted here; with a known ETag the deletion only happens
// if the card is unchanged there.
void SyncEngine::deleteRemote(const SyncItem& item)
{
    QHash<QByteArray, QByteArray> headers;
    if (!item.etag.isEmpty())
        headers.insert("If-Match", item.etag.toUtf8());
    const DavClient::Response response = m_client.request("DELETE", m_client.resolve(item.href), {}, headers);
    // 404 and 410 mean the card is already gone, so the pairing is dropped without counting a
    // deletion.
    if (isSuccess(response.status) || response.status == 404 || response.status == 410) {
        m_store.removeItem(item.href);
        m_items.remove(item.href);
        if (isSuccess(response.status))
            ++m_counts.deletedThere;
        return;
    }
    // With no fetched card the item stays and the deletion is tried again next sync.
    if (response.status == 412) {
        // Changed there since: the edit stays, here too.
        const std::optional<DavClient::Entry> current = fetch(item.href);
        if (!current)
            return;
        try {
            const SyncCard remote = SyncCard::read(current->data);
            m_store.begin();
            try {
                SyncItem again = item;
                // Clearing the ETag stops applyRemote() from keeping the deletion for an unchanged
                // ETag, so the contact is created here again from the server's card.
                again.etag.clear();
                m_items.insert(item.href, again);
                applyRemote(item.href, current->etag, remote);
                m_store.commit();
            } catch (...) {
                m_store.rollback();
                throw;
            }
        } catch (const SyncError& error) {
            m_counts.problems.append(QStringLiteral("%1 (%2)").arg(error.message(), item.href));
        }
        return;
    }
    if (response.status == 401 || response.status == 403)
        throw SyncError(SyncError::Kind::Login,
                        QStringLiteral("The server refused to delete the card %1 (HTTP %2).").arg(item.href).arg(response.status));
    m_counts.problems.append(
        QStringLiteral("The server refused to delete the card %1 (HTTP %2); it is tried again next time.")
            .arg(item.href)
            .arg(response.status));
}
