#!/usr/bin/python3
"""A tiny BERT-shaped sentence-embedding model for the embedder's tests.

  tiny-model.py write FOLDER   writes the model folder (onnx/model_quantized.onnx,
                               config.json, tokenizer.json, tokenizer_config.json,
                               prefixes.json)
  tiny-model.py embed FOLDER   reads a JSON list of texts on standard input and
                               prints their expected vectors: the mean of the
                               rows of the first 128 tokens ([CLS], the text's,
                               [SEP]), made unit length

The graph is token ids -> Gather on a small embedding table -> last_hidden_state
(padding rows zeroed by the attention mask).
"""

import json
import os
import sys
import unicodedata

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

SPECIALS = ["[PAD]", "[UNK]", "[CLS]", "[SEP]", "[MASK]"]
WORDS = [
    "patient", "fievre", "toux", "radio", "thorax", "pneumonie", "antibiotique",
    "facture", "paiement", "honoraires", "reglement", "cheque",
    "rendez", "vous", "consultation", "cardiologie", "douleur", "poitrine",
    "ecg", "bilan", "sanguin", "resultat", "analyse", "la", "le", "de", "du",
    "pour", "et", "un", "une", "compte", "rendu", "##s", "##e", "##ment",
]
VOCAB = SPECIALS + WORDS
DIM = 8
MAX_TOKENS = 128


def table():
    rows = np.random.RandomState(7).normal(size=(len(VOCAB), DIM)).astype(np.float32)
    rows[0] = 0
    return rows


def write(folder):
    os.makedirs(os.path.join(folder, "onnx"), exist_ok=True)
    weights = numpy_helper.from_array(table(), "embeddings")
    axes = numpy_helper.from_array(np.array([2], dtype=np.int64), "last_axis")
    nodes = [
        helper.make_node("Gather", ["embeddings", "input_ids"], ["rows"], axis=0),
        helper.make_node("Cast", ["attention_mask"], ["mask_f"], to=TensorProto.FLOAT),
        helper.make_node("Unsqueeze", ["mask_f", "last_axis"], ["mask_3d"]),
        helper.make_node("Mul", ["rows", "mask_3d"], ["last_hidden_state"]),
    ]
    graph = helper.make_graph(
        nodes,
        "tiny-bert",
        [
            helper.make_tensor_value_info("input_ids", TensorProto.INT64, ["batch", "sequence"]),
            helper.make_tensor_value_info("attention_mask", TensorProto.INT64, ["batch", "sequence"]),
        ],
        [helper.make_tensor_value_info("last_hidden_state", TensorProto.FLOAT, ["batch", "sequence", DIM])],
        initializer=[weights, axes],
    )
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, os.path.join(folder, "onnx", "model_quantized.onnx"))

    def dump(name, value):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            json.dump(value, f, ensure_ascii=False, indent=1)

    dump("config.json", {
        "model_type": "bert",
        "architectures": ["BertModel"],
        "hidden_size": DIM,
        "vocab_size": len(VOCAB),
        "num_attention_heads": 1,
        "num_hidden_layers": 1,
        "max_position_embeddings": 512,
    })
    special = lambda t: {"SpecialToken": {"id": t, "type_id": 0}}
    dump("tokenizer.json", {
        "version": "1.0",
        "truncation": None,
        "padding": None,
        "added_tokens": [
            {"id": i, "content": t, "single_word": False, "lstrip": False, "rstrip": False,
             "normalized": False, "special": True}
            for i, t in enumerate(SPECIALS)
        ],
        "normalizer": {"type": "BertNormalizer", "clean_text": True, "handle_chinese_chars": True,
                       "strip_accents": None, "lowercase": True},
        "pre_tokenizer": {"type": "BertPreTokenizer"},
        "post_processor": {
            "type": "TemplateProcessing",
            "single": [special("[CLS]"), {"Sequence": {"id": "A", "type_id": 0}}, special("[SEP]")],
            "pair": [special("[CLS]"), {"Sequence": {"id": "A", "type_id": 0}}, special("[SEP]"),
                     {"Sequence": {"id": "B", "type_id": 1}}, {"SpecialToken": {"id": "[SEP]", "type_id": 1}}],
            "special_tokens": {
                "[CLS]": {"id": "[CLS]", "ids": [2], "tokens": ["[CLS]"]},
                "[SEP]": {"id": "[SEP]", "ids": [3], "tokens": ["[SEP]"]},
            },
        },
        "decoder": {"type": "WordPiece", "prefix": "##", "cleanup": True},
        "model": {"type": "WordPiece", "unk_token": "[UNK]", "continuing_subword_prefix": "##",
                  "max_input_chars_per_word": 100, "vocab": {t: i for i, t in enumerate(VOCAB)}},
    })
    dump("tokenizer_config.json", {
        "tokenizer_class": "BertTokenizer", "do_lower_case": True, "model_max_length": 512,
        "cls_token": "[CLS]", "sep_token": "[SEP]", "pad_token": "[PAD]",
        "unk_token": "[UNK]", "mask_token": "[MASK]",
    })
    dump("prefixes.json", {"query": "question : ", "passage": "passage : "})


def words(text):
    text = unicodedata.normalize("NFD", text.lower())
    text = "".join(c for c in text if unicodedata.category(c) != "Mn")
    out, word = [], ""
    for c in text:
        if c.isspace():
            if word:
                out.append(word)
            word = ""
        elif unicodedata.category(c).startswith("P") or (c.isascii() and not c.isalnum()):
            if word:
                out.append(word)
            out.append(c)
            word = ""
        else:
            word += c
    if word:
        out.append(word)
    return out


def wordpiece(word):
    ids, start = [], 0
    while start < len(word):
        end, found = len(word), None
        while start < end:
            piece = word[start:end] if start == 0 else "##" + word[start:end]
            if piece in VOCAB:
                found = VOCAB.index(piece)
                break
            end -= 1
        if found is None:
            return [VOCAB.index("[UNK]")]
        ids.append(found)
        start = end
    return ids


def embed(texts):
    rows = table()
    vectors = []
    for text in texts:
        ids = [i for w in words(text) for i in wordpiece(w)]
        ids = ([VOCAB.index("[CLS]")] + ids + [VOCAB.index("[SEP]")])[:MAX_TOKENS]
        mean = rows[ids].astype(np.float64).mean(axis=0)
        vectors.append((mean / np.linalg.norm(mean)).tolist())
    return vectors


if __name__ == "__main__":
    command, folder = sys.argv[1], sys.argv[2]
    if command == "write":
        write(folder)
    else:
        json.dump(embed(json.load(sys.stdin)), sys.stdout)
