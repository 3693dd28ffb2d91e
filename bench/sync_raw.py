#!/usr/bin/python3
"""The requests of a sync sent by a plain script, for bench_sync's ratios.

  sync_raw.py put URL FOLDER     PUT If-None-Match: * of every card in FOLDER, one request each
  sync_raw.py down URL           sync-collection listing, then addressbook-multiget in batches of 100
  sync_raw.py nochange URL TOKEN one sync-collection from TOKEN
Prints the milliseconds taken and the number of requests.
"""
import http.client
import os
import re
import sys
import time
from urllib.parse import urlsplit

url = urlsplit(sys.argv[2])
requests = 0


def send(verb, path, body=b"", headers=None):
    global requests
    requests += 1
    connection = http.client.HTTPConnection(url.hostname, url.port, timeout=60)
    connection.request(verb, path, body, dict(headers or {}, Authorization="Basic YWxpY2U6eA=="))
    answer = connection.getresponse()
    data = answer.read()
    connection.close()
    return answer.status, data


def listing(token=""):
    body = ('<?xml version="1.0" encoding="utf-8"?><D:sync-collection xmlns:D="DAV:"><D:sync-token>%s'
            "</D:sync-token><D:sync-level>1</D:sync-level><D:prop><D:getetag/></D:prop></D:sync-collection>" % token)
    return send("REPORT", url.path, body.encode(), {"Depth": "1", "Content-Type": "application/xml"})


start = time.perf_counter()
if sys.argv[1] == "put":
    folder = sys.argv[3]
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as card:
            send("PUT", url.path + name, card.read(), {"If-None-Match": "*", "Content-Type": "text/vcard"})
elif sys.argv[1] == "down":
    status, data = listing()
    hrefs = [h for h in re.findall(r"<href>([^<]*)</href>", data.decode()) if not h.endswith("/")]
    for i in range(0, len(hrefs), 100):
        body = ('<?xml version="1.0" encoding="utf-8"?><C:addressbook-multiget xmlns:D="DAV:" '
                'xmlns:C="urn:ietf:params:xml:ns:carddav"><D:prop><D:getetag/><C:address-data/></D:prop>'
                + "".join("<D:href>%s</D:href>" % h for h in hrefs[i:i + 100]) + "</C:addressbook-multiget>")
        send("REPORT", url.path, body.encode(), {"Depth": "1", "Content-Type": "application/xml"})
elif sys.argv[1] == "nochange":
    listing(sys.argv[3])
print("%.3f %d" % ((time.perf_counter() - start) * 1000, requests))
