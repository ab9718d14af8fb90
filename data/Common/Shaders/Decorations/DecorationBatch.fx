// DecorationBatch: batched decorations, colours baked into the vertices; each vertex is placed
// by its slot of the transformed bone table.
float4x4 TransformedBoneTable[28];
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};
struct VSIn { float4 Pos : POSITION; float4 Color : COLOR0; float4 Slot : BLENDINDICES; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos.xyz, 1), TransformedBoneTable[(int)i.Slot.x]);
  o.Color = i.Color;
  return o;
}
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
float4 Paused(float4 c) { return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }
float4 PSPaused(float4 c : COLOR0) : COLOR0 { return Paused(c); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; } }
