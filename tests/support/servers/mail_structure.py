"""Prints the MIME tree of a saved message as JSON (Python's own parser):
every part with its content type, its headers, its decoded file name and its
decoded payload in Base64."""
import base64
import email
import email.policy
import json
import sys


def walk(part):
    node = {"type": part.get_content_type(), "headers": [[k, str(v)] for k, v in part.items()]}
    raw = [[k, v] for k, v in part.raw_items()]
    node["raw_headers"] = raw
    if part.is_multipart():
        node["parts"] = [walk(p) for p in part.iter_parts()] if hasattr(part, "iter_parts") else \
            [walk(p) for p in part.get_payload()]
    else:
        node["filename"] = part.get_filename() or ""
        node["payload"] = base64.b64encode(part.get_payload(decode=True) or b"").decode()
    return node


with open(sys.argv[1], "rb") as f:
    msg = email.message_from_binary_file(f, policy=email.policy.default)
print(json.dumps(walk(msg)))
