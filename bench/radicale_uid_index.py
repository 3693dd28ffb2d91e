"""Radicale's file storage with the UID check of a PUT answered from an index, for bench_sync.

Radicale (3.1) checks that a new card's UID is not in the address book yet by reading every card of
the collection (BaseCollection.has_uid walks get_all()), on every PUT: sending n cards one by one
reads n*n/2 files, which past a few thousand cards is most of the time of a first sync. No setting
turns that check off. This storage (`--storage-type radicale_uid_index`, with this folder on
PYTHONPATH) keeps the UIDs of each collection in memory, read once, and answers the check from
there; everything else is Radicale's own multifilesystem storage. The program and the plain script
are measured against the same server, so the ratio between them is that of their own work.
"""
import threading

from radicale.storage import multifilesystem

_lock = threading.Lock()
_by_path = {}  # collection path -> (uid -> href, href -> uid)


class Collection(multifilesystem.Collection):

    def _index(self):
        index = _by_path.get(self.path)
        if index is None:
            uids, hrefs = {}, {}
            for item in self.get_all():
                uids[item.uid] = item.href
                hrefs[item.href] = item.uid
            index = _by_path[self.path] = (uids, hrefs)
        return index

    def has_uid(self, uid):
        with _lock:
            return uid in self._index()[0]

    def upload(self, href, item):
        uploaded = super().upload(href, item)
        with _lock:
            uids, hrefs = self._index()
            old = hrefs.pop(href, None)
            if old is not None and uids.get(old) == href:
                del uids[old]
            uids[uploaded.uid] = href
            hrefs[href] = uploaded.uid
        return uploaded

    def delete(self, href=None):
        super().delete(href)
        with _lock:
            if href is None:
                for path in [p for p in _by_path if p == self.path or p.startswith(self.path + "/")]:
                    del _by_path[path]
                return
            index = _by_path.get(self.path)
            if index is not None:
                uid = index[1].pop(href, None)
                if uid is not None and index[0].get(uid) == href:
                    del index[0][uid]


class Storage(multifilesystem.Storage):
    _collection_class = Collection

    def move(self, item, to_collection, to_href):
        super().move(item, to_collection, to_href)
        with _lock:
            _by_path.clear()  # read again on the next check
